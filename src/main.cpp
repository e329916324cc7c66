// Start-up: the single top-level window with the main screen in it, the update check, then the
// event loop.

#include "ui/main_window.h"
#include "ui/prompts.h"
#include "ui/qt_korean.h"
#include "update/updater.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    semir::ui::install_qt_korean(application);

    semir::ui::WidgetPrompts prompts;
    semir::ui::MainWindow window(prompts);
    if (const QScreen* screen = window.screen()) {
        // Never larger than the screen's free area (less the window frame), so that the title bar
        // and the edges stay on a small screen; the main screen scrolls inside.
        const QSize frame(16, 48);
        window.resize(window.size().boundedTo(screen->availableGeometry().size() - frame));
    }
    window.show();

    // ---- Update check ----------------------------------------------------------------------------
    // Once the window is up, ask the update server for a published version on a background thread;
    // closing the window ends the program at once even while that thread still waits.
    semir::update::Updater updater(window, prompts, semir::update::settings_of_this_build());
    updater.start_check();
    // ------------------------------------------------------------------------------------------------

    return semir::update::run_until_window_closes(updater);
}
