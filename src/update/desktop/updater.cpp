/*
 * Looks for a newer version, asks the user, downloads it beside the running program and leaves the
 * exchange of the two files to a script started just before the process ends. Control alternates
 * between threads: a detached worker fetches or downloads, then posts its result to the Updater,
 * whose methods show the boxes and start the next step. Workers get copies of the settings and
 * reach back only through the Handoff, so they may outlast the Updater. A failed check stays
 * silent, while a failure after the user's consent removes the downloaded file and is reported.
 */
#include "update/desktop/updater.h"

#include "platform/build_settings.h"
#include "platform/network/service_address.h"
#include "platform/text/path_text.h"
#include "ui/shell/app.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"
#include "update/swap_script.h"
#include "update/update_download.h"
#include "update/update_manifest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace semir::update {

// What a background thread shares with the Updater: the receiver of its queued calls, cleared when
// the Updater goes, and the count of threads still running. Posting happens under the lock, so the
// receiver cannot be destroyed between the check and the post.
struct Updater::Handoff {
    std::mutex mutex;
    QObject* receiver = nullptr;
    std::atomic<int> running{0};

    void post(std::function<void()> task) {
        const std::lock_guard lock(mutex);
        // Qt discards queued calls when their receiver is destroyed, so a task holding the
        // Updater's raw pointer runs only while the Updater exists. Once the receiver is cleared,
        // tasks are dropped here.
        if (receiver != nullptr) QMetaObject::invokeMethod(receiver, std::move(task), Qt::QueuedConnection);
    }
};

namespace {

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

// Only an absolute APPIMAGE value counts, since the new file and the script are placed in this
// path's parent folder. Anything else falls back to the path Qt reports.
std::filesystem::path running_executable() {
    // Run from an AppImage, the program lives in a read-only mount; the file to replace is the image.
    if (const char* image = std::getenv("APPIMAGE"); image != nullptr && image[0] == '/') return image;
    return ui::to_path(QCoreApplication::applicationFilePath());
}

void remove_quietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// The swap script, as ASCII bytes; executable on systems that mark files so.
void write_script(const std::filesystem::path& file) {
    remove_quietly(file);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << swap_script();
    // Closing flushes the buffer, so a full disk shows in the stream state tested next.
    out.close();
    if (!out) throw std::runtime_error("업데이트 스크립트를 저장할 수 없습니다: " + path_to_utf8(file));
#ifndef _WIN32
    // Replacing leaves read, write and execute to the owner alone; group and others lose whatever
    // the umask had let them have.
    std::filesystem::permissions(file, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
#endif
}

}  // namespace

UpdateSettings settings_of_this_build() {
    UpdateSettings settings;
    settings.base_url = service_base_url("SEMIR_UPDATE_BASE_URL", build_settings::update_base_url);
    settings.running_version = build_settings::version;
    settings.public_key_hex = build_settings::update_public_key_hex;
    settings.executable = running_executable();
    settings.development_build = !build_settings::packaged_build;
    settings.end_process = [] {
        // _Exit runs no destructors or exit handlers and need not flush open streams, so buffered
        // output is written out first.
        std::fflush(nullptr);
        std::_Exit(0);
    };
    return settings;
}

Updater::Updater(QWidget& root, ui::Prompts& prompts, UpdateSettings settings)
    : root_(root), prompts_(prompts), settings_(std::move(settings)), handoff_(std::make_shared<Handoff>()) {
    handoff_->receiver = this;
}

Updater::~Updater() {
    // Waits for a post in progress. Workers hold their own reference to the Handoff, so its mutex
    // and the null receiver remain for them after this object is gone.
    const std::lock_guard lock(handoff_->mutex);
    handoff_->receiver = nullptr;
}

QDialog* Updater::progress_window() const { return progress_.data(); }

bool Updater::background_work_running() const { return handoff_->running.load() > 0; }

std::filesystem::path Updater::new_file() const { return folder() / UPDATE_FILES.new_file; }
std::filesystem::path Updater::script_file() const { return folder() / UPDATE_FILES.script; }

void Updater::run_in_background(std::function<void(Handoff&)> work) {
    // Raised before the thread exists, so there is no moment when a started worker goes uncounted.
    handoff_->running.fetch_add(1);
    try {
        std::thread([handoff = handoff_, work = std::move(work)]() mutable {
            {
                const auto job = std::move(work);  // its captures end with this scope, before the count drops
                try {
                    job(*handoff);
                } catch (...) {
                    // A background thread never takes the program down.
                }
            }
            handoff->running.fetch_sub(1);
        }).detach();
    } catch (const std::system_error&) {
        // No thread exists to lower the count, so it is taken back here. The check swallows the
        // exception thrown below; the download reports it as a failure.
        handoff_->running.fetch_sub(1);
        throw std::runtime_error("작업을 시작하지 못했습니다.");
    }
}

void Updater::start_check() {
    if (!settings_.base_url) return;
    _check_for_update();
}

void Updater::_check_for_update() {
    try {
        // What the worker reads is captured by value. It hands `self` on to the posted task and
        // never dereferences it on its own thread.
        run_in_background([base_url = *settings_.base_url, version = settings_.running_version,
                           ca_file = settings_.ca_file, timeout = settings_.manifest_timeout,
                           self = this](Handoff& handoff) {
            const std::optional<UpdateOffer> offer = fetch_update_offer(base_url, version, ca_file, timeout);
            if (!offer) return;
            handoff.post([self, latest = text_of(offer->latest_version), text = text_of(offer->text)] {
                self->_offer_update(latest, text);
            });
        });
    } catch (const std::exception&) {
        // Like every other failure of the check: silent.
    }
}

void Updater::_offer_update(const QString& latest_version, const QString& text) {
    if (prompts_.ask_yes_no(&root_, QStringLiteral("업데이트 안내"), text)) _apply_auto_update(latest_version);
}

void Updater::_apply_auto_update(const QString& latest_version) {
    if (settings_.development_build) {
        prompts_.information(&root_, QStringLiteral("안내"),
                             QStringLiteral("개발 버전(소스 실행)에서는 자동 업데이트를 지원하지 않습니다.\n"
                                            "소스 파일을 직접 갱신해주세요."));
        return;
    }
    // Opened before the worker starts, because both a finished download and a thread that could
    // not be started end in _complete_download, which closes it.
    _open_progress_window(latest_version);

    UpdateSource source =
        update_source(settings_.base_url.value_or(std::string()), settings_.public_key_hex, settings_.ca_file);
    source.timeout = settings_.download_timeout;
    source.verify_system_signature = settings_.verify_system_signature;
    try {
        run_in_background(
            [source = std::move(source), target = new_file(), latest_version, self = this](Handoff& handoff) {
                std::optional<std::string> failure;
                try {
                    download_update(source, target);
                } catch (const std::exception& error) {
                    failure = error.what();
                } catch (...) {
                    // Exceptions of other types need a text too. If one escaped, run_in_background
                    // would swallow it, nothing would be posted and the progress window would stay
                    // open.
                    failure = "알 수 없는 오류";
                }
                handoff.post([self, latest_version, failure] { self->_complete_download(latest_version, failure); });
            });
    } catch (const std::exception& error) {
        _complete_download(latest_version, std::string(error.what()));
    }
}

void Updater::_open_progress_window(const QString& latest_version) {
    auto* window = new QDialog(&root_);
    window->setObjectName(QStringLiteral("update_progress_window"));
    window->setWindowTitle(QStringLiteral("업데이트"));
    window->setFixedSize(360, 120);
    window->setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 28, 0, 28);
    auto* label = new QLabel(
        QStringLiteral("새 버전(%1)을 내려받는 중입니다...\n잠시만 기다려주세요.").arg(latest_version), window);
    label->setObjectName(QStringLiteral("update_progress_label"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(QFont(QStringLiteral("맑은 고딕"), 10));
    layout->addWidget(label);

    progress_ = window;
    window->show();
    // Painted before the download starts, so the user sees it even while the first bytes are awaited.
    window->repaint();
    // Lets the window system's events through so that the window appears, while clicks and keys
    // wait for the normal event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Updater::_complete_download(const QString& latest_version, const std::optional<std::string>& failure) {
    if (progress_) {
        progress_->close();
        // close() only hides the dialog; deleteLater frees it once control is back in the event
        // loop.
        progress_->deleteLater();
        progress_ = nullptr;
    }
    if (failure) {
        _fail_download(text_of(*failure));
        return;
    }
    const std::filesystem::path script = script_file();
    SwapLaunch launch{script, settings_.executable, new_file(), folder(),
                      environment_without_launcher(current_environment())};
    try {
#ifndef _WIN32
        // The new program gets the permissions of the one it replaces (executable, same audience).
        std::filesystem::permissions(new_file(), std::filesystem::status(settings_.executable).permissions(),
                                     std::filesystem::perm_options::replace);
#endif
        write_script(script);
    } catch (const std::exception& error) {
        // A partly written script must not stay behind; _fail_download removes the downloaded
        // program as well.
        remove_quietly(script);
        _fail_download(text_of(error.what()));
        return;
    }

    prompts_.information(&root_, QStringLiteral("업데이트 준비 완료"),
                         QStringLiteral("새 버전(%1) 다운로드를 완료했습니다.\n확인을 누르면 프로그램이 종료되고, 잠시 "
                                        "후 새 버전이 자동으로 다시 실행됩니다.")
                             .arg(latest_version));
    try {
        settings_.start_script(launch);
    } catch (const std::exception& error) {
        // Without the script nothing would swap or restart: the program stays open instead.
        remove_quietly(script);
        _fail_download(text_of(error.what()));
        return;
    }
    // `this` is the timer's context, so the call is dropped if the Updater is destroyed within the
    // 200 ms. end_process is empty unless the settings fill it, hence the test.
    QTimer::singleShot(200, this, [end = settings_.end_process] {
        if (end) end();
    });
}

void Updater::_fail_download(const QString& error_text) {
    // Also reached when the download succeeded but the script could not be written or started. A
    // missing file is no error here.
    remove_quietly(new_file());
    prompts_.error(&root_, QStringLiteral("업데이트 실패"),
                   QStringLiteral("새 버전을 내려받지 못했습니다.\n(%1)").arg(error_text));
}

int run_until_window_closes(const Updater& updater) {
    const int code = QApplication::exec();
    // Read after the event loop has ended: queued outcomes are no longer delivered, so none of
    // them can start another worker after this test.
    if (updater.background_work_running()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

}  // namespace semir::update
