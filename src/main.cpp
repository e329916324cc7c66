// Start-up: the single top-level window with the main screen in it, the update check, then the
// event loop.

#include "ui/main_window.h"
#include "ui/prompts.h"
#include "update/updater.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);

    semir::ui::WidgetPrompts prompts;
    semir::ui::MainWindow window(prompts);
    window.show();

    // ---- Update check ----------------------------------------------------------------------------
    // Once the window is up, ask the update server for a published version on a background thread;
    // closing the window ends the program at once even while that thread still waits.
    semir::update::Updater updater(window, prompts, semir::update::settings_of_this_build());
    updater.start_check();
    // ------------------------------------------------------------------------------------------------

    return semir::update::run_until_window_closes(updater);
}
