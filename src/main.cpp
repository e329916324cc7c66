// Start-up: the single top-level window with the main screen in it, then the event loop.

#include "ui/main_window.h"
#include "ui/prompts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);

    semir::ui::WidgetPrompts prompts;
    semir::ui::MainWindow window(prompts);
    window.show();

    // ---- Update check ----------------------------------------------------------------------------
    // The check for a published version starts here, on a background thread that does not keep the
    // process alive, once the window is up (it is not in this build yet).
    // ------------------------------------------------------------------------------------------------

    return QApplication::exec();
}
