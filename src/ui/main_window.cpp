/*
 * Assembles the top-level window: a menu bar over a scroll area that holds the App, with a
 * CaseSession behind the file menu. Menu actions call the session, and the session's signals come
 * back to change the window title and rebuild the recent-files menu. Closing the window, by its
 * frame or by the menu, passes through closeEvent(), where the session can refuse.
 */
#include "ui/main_window.h"

#include "ui/app.h"
#include "ui/case_session.h"

#include <QAction>
#include <QCloseEvent>
#include <QColor>
#include <QFrame>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>

namespace semir::ui {

// The order matters: the session takes the App by reference, so the App is created first, and
// build_menu() reads the session's recent files, so it comes last.
MainWindow::MainWindow(Prompts& prompts, const std::filesystem::path& settings_folder) {
    setObjectName("main_window");
    setWindowTitle(main_window_title());
    resize(1200, 800);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(QString::fromLatin1(BG)));
    setPalette(background);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    menu_bar_ = new QMenuBar(this);
    menu_bar_->setObjectName("menu_bar");
    outer->setMenuBar(menu_bar_);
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
    // The App grows with the window while there is room; scroll bars appear once the viewport is
    // smaller than its minimum size.
    scroll->setWidgetResizable(true);
    app_ = new App(scroll, prompts);
    scroll->setWidget(app_);
    inner->addWidget(scroll, 1);

    session_ = new CaseSession(*this, *app_, prompts, settings_folder);
    connect(session_, &CaseSession::title_changed, this, &QWidget::setWindowTitle);
    build_menu();
}

void MainWindow::build_menu() {
    QMenu* file_menu = menu_bar_->addMenu(QStringLiteral("파일(&F)"));
    file_menu->setObjectName("file_menu");
    // Adds one action to the file menu; an empty key sequence, as for the quit action, leaves it
    // without a shortcut.
    const auto add = [&](const QString& text, const char* name, const QKeySequence& keys, auto slot) {
        QAction* action = file_menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty()) action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("새로 만들기"), "new_action", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { session_->new_case(); });
    add(QStringLiteral("열기…"), "open_action", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { session_->open(); });
    add(QStringLiteral("저장"), "save_action", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { session_->save(); });
    add(QStringLiteral("다른 이름으로 저장…"), "save_as_action", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [this] { session_->save_as(); });
    file_menu->addSeparator();
    recent_menu_ = file_menu->addMenu(QStringLiteral("최근 파일"));
    recent_menu_->setObjectName("recent_menu");
    // Filled once by hand, since the signal connected below reports only later changes.
    rebuild_recent_menu();
    connect(session_, &CaseSession::recent_files_changed, this, &MainWindow::rebuild_recent_menu);
    file_menu->addSeparator();
    // Goes through close() so that closeEvent() still asks the session before the window goes.
    add(QStringLiteral("끝내기"), "quit_action", QKeySequence(), [this] { close(); });
}

// Rebuilds the whole menu from the session's list; clear() also deletes the old actions that the
// menu owns, and their connections go with them.
void MainWindow::rebuild_recent_menu() {
    recent_menu_->clear();
    const auto& files = session_->recent_files().files();
    if (files.empty()) {
        // A disabled entry keeps the empty menu from opening as a blank box.
        recent_menu_->addAction(QStringLiteral("(없음)"))->setEnabled(false);
        return;
    }
    int number = 1;
    for (const std::filesystem::path& file : files) {
        const QString path = QString::fromStdU16String(file.u16string());
        // "&1" makes the number the action's key; a "&" in the path itself must not.
        QString shown = path;
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The path is filled in by the last arg(), so a "%1" inside a folder name is not taken for
        // a place marker.
        QAction* action = recent_menu_->addAction(QStringLiteral("&%1 %2").arg(number++).arg(shown));
        action->setData(path);
        // `file` is captured by value because the loop's reference points into a list that may
        // change before the action is triggered.
        connect(action, &QAction::triggered, this, [this, file] { session_->open_recent(file); });
    }
}

// An ignored close event keeps the window open, so a false answer from the session cancels the
// closing.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (session_->close_cleanly()) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace semir::ui
