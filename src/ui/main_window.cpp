#include "ui/main_window.h"

#include "ui/app.h"

#include <QColor>
#include <QFrame>
#include <QPalette>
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
    app_ = new App(container, prompts);
    inner->addWidget(app_, 1);
}

}  // namespace semir::ui
