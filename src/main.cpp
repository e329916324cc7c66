// Start-up: the single top-level window with the main screen in it, the case file named on the
// command line (if any) or the offer to recover an unsaved one, the update check, then the event
// loop.

#include "platform/network/app_paths.h"
#include "ui/session/case_session.h"
#include "ui/shell/main_window.h"
#include "ui/shell/prompts.h"
#include "ui/shell/qt_korean.h"
#include "update/desktop/updater.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

#include <filesystem>
#include <optional>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    semir::ui::install_qt_korean(application);

    semir::ui::WidgetPrompts prompts;
    semir::ui::MainWindow window(prompts, semir::app_settings_folder());
    if (const QScreen* screen = window.screen()) {
        // Never larger than the screen's free area (less the window frame), so that the title bar
        // and the edges stay on a small screen; the main screen scrolls inside.
        const QSize frame(16, 48);
        window.resize(window.size().boundedTo(screen->availableGeometry().size() - frame));
    }
    window.show();

    const QStringList arguments = QApplication::arguments();
    std::optional<std::filesystem::path> named_file;
    if (arguments.size() > 1) named_file = std::filesystem::path(arguments.at(1).toStdU16String());
    window.session().start(named_file);

    // ---- Update check ----------------------------------------------------------------------------
    // Once the window is up, ask the update server for a published version on a background thread;
    // closing the window ends the program at once even while that thread still waits.
    semir::update::Updater updater(window, prompts, semir::update::settings_of_this_build());
    updater.start_check();
    // ------------------------------------------------------------------------------------------------

    return semir::update::run_until_window_closes(updater);
}
