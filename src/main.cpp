// Start-up: the single top-level window with the main screen in it, then the event loop.

#include "ui/app.h"
#include "ui/prompts.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);

    QWidget window;
    window.setWindowTitle(semir::ui::main_window_title());
    window.resize(1200, 800);
    window.setStyleSheet(QStringLiteral("QWidget#main_window { background: %1; }").arg(semir::ui::BG));
    window.setObjectName("main_window");

    // A container frame that fills the window and grows with it, holding the main screen.
    auto* container = new QVBoxLayout(&window);
    container->setContentsMargins(0, 0, 0, 0);
    semir::ui::WidgetPrompts prompts;
    auto* app = new semir::ui::App(&window, prompts);
    container->addWidget(app);

    window.show();
    return QApplication::exec();
}
