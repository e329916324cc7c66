#include "ui/main_window.h"

#include "ui/app.h"

#include <QColor>
#include <QFrame>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>

namespace semir::ui {

MainWindow::MainWindow(Prompts& prompts) {
    setObjectName("main_window");
    setWindowTitle(main_window_title());
    resize(1200, 800);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(QString::fromLatin1(BG)));
    setPalette(background);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* container = new QFrame(this);
    container->setObjectName("container");
    outer->addWidget(container, 1);

    auto* inner = new QVBoxLayout(container);
    inner->setContentsMargins(0, 0, 0, 0);
    // On a small screen (1366 x 768, or 1920 x 1080 at 150 %) the window is smaller than what the
    // main screen needs: it scrolls instead of running off the screen.
    auto* scroll = new QScrollArea(container);
    scroll->setObjectName("main_scroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    app_ = new App(scroll, prompts);
    scroll->setWidget(app_);
    inner->addWidget(scroll, 1);
}

}  // namespace semir::ui
