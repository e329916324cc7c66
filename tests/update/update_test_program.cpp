// A stand-in for the desktop program in the end-to-end tests of the update: the same Updater and the
// same end of the event loop as the real start-up, with the publisher's key and the trust anchors
// given by the test, a packaged build, and boxes that answer "yes" and print themselves on stdout.
//
// Environment: SEMIR_UPDATE_BASE_URL (the loopback server), SEMIR_TEST_UPDATE_PUBLIC_KEY,
// SEMIR_TEST_UPDATE_CA_FILE, SEMIR_TEST_CLOSE_WHEN (close the window once that file exists) and
// SEMIR_TEST_MANIFEST_TIMEOUT_MS (a check that would wait far longer than the test runs). On Windows,
// SEMIR_TEST_AUTHENTICODE_RECORD: the file where the outcome of the system's Authenticode check of
// the download is written (see below).

#include "platform/network/code_signature.h"
#include "platform/text/path_text.h"
#include "ui/shell/prompts.h"
#include "update/desktop/updater.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class AnsweringPrompts final : public semir::ui::Prompts {
public:
    void information(QWidget*, const QString& title, const QString& text) override {
        print("information", title, text);
    }
    void warning(QWidget*, const QString& title, const QString& text) override { print("warning", title, text); }
    void error(QWidget*, const QString& title, const QString& text) override { print("error", title, text); }
    bool ask_yes_no(QWidget*, const QString& title, const QString& text) override {
        print("yes_no", title, text);
        return true;
    }
    int ask_choice(QWidget*, const QString& title, const QString& text, const QStringList&, int) override {
        print("choice", title, text);
        return 0;
    }
    std::optional<QString> open_file(QWidget*, const QString&, const semir::ui::FileType&) override { return {}; }
    std::optional<QString> save_file(QWidget*, const QString&, const semir::ui::FileType&, const QString&,
                                     const QString&) override {
        return {};
    }

private:
    static void print(const char* kind, const QString& title, const QString& text) {
        QString flat = text;
        flat.replace('\n', QStringLiteral("\\n"));
        std::printf("%s|%s|%s\n", kind, title.toUtf8().constData(), flat.toUtf8().constData());
        std::fflush(stdout);
    }
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    AnsweringPrompts prompts;
    QWidget window;
    window.setWindowTitle(QStringLiteral("세미르"));
    window.resize(320, 200);
    window.show();

    semir::update::UpdateSettings settings = semir::update::settings_of_this_build();
    settings.public_key_hex = environment("SEMIR_TEST_UPDATE_PUBLIC_KEY");
    if (!environment("SEMIR_TEST_UPDATE_CA_FILE").empty()) settings.ca_file = environment("SEMIR_TEST_UPDATE_CA_FILE");
    settings.development_build = false;
    if (const std::string timeout = environment("SEMIR_TEST_MANIFEST_TIMEOUT_MS"); !timeout.empty()) {
        settings.manifest_timeout = std::chrono::milliseconds(std::stoll(timeout));
    }
#ifdef _WIN32
    // A Wine prefix trusts no code-signing authority, so no download could pass Authenticode there.
    // The system's real check still runs on the downloaded file; what it answered is written down
    // for the test, and the publisher's Ed25519 signature alone decides.
    if (const std::string record = environment("SEMIR_TEST_AUTHENTICODE_RECORD"); !record.empty()) {
        settings.verify_system_signature = [record](const std::filesystem::path& file) {
            std::string outcome = "trusted";
            try {
                semir::verify_authenticode_signature(file);
            } catch (const std::exception& error) {
                outcome = error.what();
            }
            std::ofstream(semir::path_from_utf8(record), std::ios::binary)
                << semir::path_to_utf8(file.filename()) << "|" << outcome << "\n";
        };
    }
#endif

    QTimer close_poll;
    const QString close_when = QString::fromStdString(environment("SEMIR_TEST_CLOSE_WHEN"));
    if (!close_when.isEmpty()) {
        QObject::connect(&close_poll, &QTimer::timeout, &window, [&] {
            if (QFileInfo::exists(close_when)) window.close();
        });
        close_poll.start(20);
    }

    semir::update::Updater updater(window, prompts, settings);
    updater.start_check();
    return semir::update::run_until_window_closes(updater);
}
