#pragma once
// The update check after start-up and the self-replacement that follows the user's consent.
//
// The check and the download run on background threads that never keep the process alive and never
// touch a widget: each hands its outcome to the user-interface thread as a queued call. Every box goes
// through Prompts. Closing the window is never held up by either thread (see run_until_window_closes).

#include "update/swap_launch.h"
#include "update/update_download.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QDialog;
class QWidget;

namespace semir::ui {
class Prompts;
}

namespace semir::update {

struct UpdateSettings {
    std::optional<std::string> base_url;  // absent: no check at all
    std::string running_version;
    std::string public_key_hex;
    std::optional<std::filesystem::path> ca_file;  // trust anchors instead of the system's (tests)
    std::filesystem::path executable;              // absolute path of the file to replace
    bool development_build = true;
    std::chrono::milliseconds manifest_timeout{std::chrono::seconds(5)};
    std::chrono::milliseconds download_timeout{std::chrono::seconds(60)};
    // The hand-over: starting the swap script, and ending the process 200 ms later without the usual
    // shutdown. Tests replace both.
    std::function<void(const SwapLaunch&)> start_script = start_swap_script;
    std::function<void()> end_process;
    // The system's check of the downloaded program (Authenticode on Windows). Tests under Wine,
    // which trusts no code-signing authority, observe it.
    SystemSignatureCheck verify_system_signature = system_signature_check();
};

// The settings of this build: the host from SEMIR_UPDATE_BASE_URL or the build setting, the built-in
// public key, the running executable (the AppImage file when run from one), and whether this is a
// packaged build.
[[nodiscard]] UpdateSettings settings_of_this_build();

class Updater : public QObject {
    Q_OBJECT
public:
    // `root` is the main window: owner of every box and of the progress window. Both it and
    // `prompts` must outlive the Updater.
    Updater(QWidget& root, ui::Prompts& prompts, UpdateSettings settings);
    ~Updater() override;
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Starts `_check_for_update` on a background thread; does nothing when no host is set.
    void start_check();

    // The user accepted version `latest_version`: downloads, verifies and hands over to the swap
    // script. User-interface thread only.
    void _apply_auto_update(const QString& latest_version);

    // True while the check or the download thread has not finished.
    [[nodiscard]] bool background_work_running() const;

    // The progress window while a download runs (for tests), else null.
    [[nodiscard]] QDialog* progress_window() const;

    struct Handoff;

private:
    void _check_for_update();
    void _offer_update(const QString& latest_version, const QString& text);
    void _complete_download(const QString& latest_version, const std::optional<std::string>& failure);
    void _fail_download(const QString& error_text);
    void _open_progress_window(const QString& latest_version);
    // Runs `work` on a detached thread; it may post its outcome back through the hand-off.
    void run_in_background(std::function<void(Handoff&)> work);

    [[nodiscard]] std::filesystem::path folder() const { return settings_.executable.parent_path(); }
    [[nodiscard]] std::filesystem::path new_file() const;
    [[nodiscard]] std::filesystem::path script_file() const;

    QWidget& root_;
    ui::Prompts& prompts_;
    UpdateSettings settings_;
    std::shared_ptr<Handoff> handoff_;
    QPointer<QDialog> progress_;
};

// Runs the event loop until the main window closes and returns its exit code. When a background
// thread is still waiting for the server (or inside the network library) the process ends at once
// instead: nothing waits for the thread and no library is torn down under it.
int run_until_window_closes(const Updater& updater);

}  // namespace semir::update
