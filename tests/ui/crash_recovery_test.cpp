// A crash costs a few seconds of typing at most: the autosave follows a change within five seconds,
// also while the typing goes on; a window killed outright (SIGKILL) five seconds after an edit leaves
// that edit for the next start to restore; the autosave's lock is owner-only; and an autosave the
// user does not restore goes only after a second "yes".
//
// The killed window is this test program itself, started again as a child with "--edit-then-wait":
// it opens the real main window on a settings folder, types into an entry as the user would, says
// "edited" on its standard output and runs until it is killed.

#include "scripted_prompts.h"
#include "support/temp_dir.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/session/case_session.h"
#include "ui/shell/app.h"
#include "ui/shell/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using semir::ui::MainWindow;
using semir::ui::testing::ScriptedPrompts;

namespace {

constexpr std::string_view kChildSwitch = "--edit-then-wait";
const QString kTyped = QStringLiteral("죽기 직전 입력");

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files in `folder` whose name ends in `suffix`.
std::vector<fs::path> files_ending(const fs::path& folder, std::string_view suffix) {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::u8string name = item.path().filename().u8string();
        if (std::string_view(reinterpret_cast<const char*>(name.data()), name.size()).ends_with(suffix)) {
            found.push_back(item.path());
        }
    }
    return found;
}

// Types `text` key by key into `entry`, as a keyboard (or an input method) would; QTest::keyClicks
// knows ASCII only.
void type_into(QLineEdit* entry, const QString& text) {
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, entry, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

QLineEdit* reviewer_entry(const MainWindow& window) {
    return window.findChild<QLineEdit*>(QStringLiteral("reviewer_name_entry"));
}

// The child: the real window, one typed edit, then nothing but the event loop until it is killed.
int edit_then_wait(int argc, char** argv) {
    QApplication application(argc, argv);
    ScriptedPrompts prompts;  // nothing may block the child; it asks nothing anyway
    MainWindow window(prompts, fs::path(argv[2]));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 3;
    QLineEdit* entry = reviewer_entry(window);
    if (entry == nullptr) return 4;
    type_into(entry, kTyped);
    std::cout << "edited" << std::endl;
    return application.exec();
}

}  // namespace

class CrashRecoveryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<semir::test::TempDir> settings;
    ScriptedPrompts prompts;

    std::unique_ptr<MainWindow> open_window() {
        auto window = std::make_unique<MainWindow>(prompts, settings->path());
        window->show();
        return window;
    }

private slots:
    void init() { settings = std::make_unique<semir::test::TempDir>("semir-crash-test"); }
    void cleanup() {
        prompts.clear();
        settings.reset();
    }

    // A pause after typing writes at once; typing without a pause still reaches the disk every few
    // seconds, where a timer restarted by each key would wait for the end of the typing.
    void the_autosave_follows_an_edit_within_five_seconds_also_while_typing_goes_on() {
        auto window = open_window();
        const semir::ui::CaseSession& session = window->session();
        QLineEdit* entry = reviewer_entry(*window);
        QVERIFY(entry != nullptr);

        type_into(entry, QStringLiteral("가"));
        QTRY_VERIFY_WITH_TIMEOUT(session.autosave().exists(), 5000);
        QVERIFY(read_file(session.autosave().document()).find("가") != std::string::npos);

        // One key every 300 ms for seven seconds: the autosave holds what was typed five seconds
        // before each moment.
        QElapsedTimer typing;
        typing.start();
        std::vector<std::pair<qint64, QString>> typed_at;
        for (int key = 0; key < 24; ++key) {
            type_into(entry, QString::number(key % 10));
            typed_at.emplace_back(typing.elapsed(), entry->text());
            QTest::qWait(300);
            const qint64 now = typing.elapsed();
            QString due;  // the longest text typed at least five seconds ago
            for (const auto& [when, text] : typed_at) {
                if (now - when >= 5000) due = text;
            }
            if (due.isEmpty()) continue;
            const std::string saved = read_file(session.autosave().document());
            // The text only grows: a later autosave holds the due text as its beginning.
            QVERIFY2(saved.find(due.toStdString()) != std::string::npos,
                     qPrintable(QStringLiteral("%1 ms: the autosave lacks \"%2\"").arg(now).arg(due)));
        }
    }

    // The real window, killed outright five seconds after an edit: the next start offers the edit and
    // restores it. While the window ran, its lock and its autosave were owner-only.
    void a_window_killed_five_seconds_after_an_edit_leaves_the_edit_to_restore() {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QString::fromLatin1(kChildSwitch), QString::fromStdString(settings->path().string())});
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        QByteArray said;
        QElapsedTimer waiting;
        waiting.start();
        while (!said.contains("edited") && waiting.elapsed() < 30000 && child.state() == QProcess::Running) {
            child.waitForReadyRead(1000);
            said += child.readAllStandardOutput();
        }
        QVERIFY2(said.contains("edited"), said.constData());

        QThread::msleep(5000);
        QCOMPARE(child.state(), QProcess::Running);
        for (const char* suffix : {".lock", ".semir"}) {
            const std::vector<fs::path> files = files_ending(settings->path(), suffix);
            QCOMPARE(files.size(), std::size_t{1});
            QCOMPARE(fs::status(files.front()).permissions() & fs::perms::all,
                     fs::perms::owner_read | fs::perms::owner_write);
        }
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        prompts.yes_no_answers.push_back(true);
        auto window = open_window();
        window->session().start(std::nullopt);
        QCOMPARE(prompts.recorded.size(), std::size_t{1});
        QCOMPARE(prompts.last().title, QStringLiteral("작업 복구"));
        QCOMPARE(window->app().common_panel()->reviewer_name_text(), kTyped);
        QVERIFY(window->session().has_unsaved_changes());
    }

    // "아니요" to the recovery is asked about once more: a second "아니요" keeps the autosave for the
    // next start, a "예" deletes it.
    void declining_the_recovery_deletes_the_autosave_only_after_a_second_yes() {
        {
            auto crashed = open_window();
            crashed->app().common_panel()->set_reviewer_name_text(QStringLiteral("남길 작업"));
            crashed->session().write_autosave();
        }  // gone without a clean close
        QCOMPARE(files_ending(settings->path(), ".semir").size(), std::size_t{1});

        for (const bool delete_it : {false, true}) {
            prompts.clear();
            prompts.yes_no_answers = {false, delete_it};
            auto window = open_window();
            QVERIFY(!window->session().offer_recovery());
            QCOMPARE(prompts.recorded.size(), std::size_t{2});
            QCOMPARE(prompts.recorded[0].title, QStringLiteral("작업 복구"));
            QCOMPARE(prompts.recorded[1].title, QStringLiteral("자동 저장본 삭제 확인"));
            QVERIFY(prompts.recorded[1].text.contains(QStringLiteral("되살릴 수 없습니다")));
            QCOMPARE(window->app().common_panel()->reviewer_name_text(), QString());
            QCOMPARE(files_ending(settings->path(), ".semir").size(), std::size_t{delete_it ? 0u : 1u});
            window->session().close_cleanly();
        }
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == kChildSwitch) return edit_then_wait(argc, argv);
    QApplication application(argc, argv);
    CrashRecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "crash_recovery_test.moc"
