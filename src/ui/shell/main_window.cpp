/*
 * Sets up the top-level window: a menu bar over the main screen, and a case session that carries
 * out the file commands. The menus hold no case logic; their actions call the session or open a
 * dialog, and the session's signals bring back the window title and the recent files. The
 * construction order matters, since the session is given the main screen and the menus read the
 * session. Every way of closing the window ends in closeEvent, where the session can still refuse.
 */
#include "ui/shell/main_window.h"

#include "case/case_file.h"
#include "platform/build_settings.h"
#include "ui/session/case_session.h"
#include "ui/shell/app.h"
#include "ui/shell/online_settings_dialog.h"
#include "ui/shell/prompts.h"

#include <QAction>
#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QFrame>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>
#include <vector>

namespace semir::ui {

MainWindow::MainWindow(Prompts& prompts, const std::filesystem::path& settings_folder)
    : settings_folder_(settings_folder) {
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
    // Handing the bar to the layout keeps it above the content and outside the layout's own items.
    outer->setMenuBar(menu_bar_);
    auto* container = new QFrame(this);
    container->setObjectName("container");
    outer->addWidget(container, 1);

    auto* inner = new QVBoxLayout(container);
    inner->setContentsMargins(0, 0, 0, 0);
    // The main screen fits the window down to a 1366 x 768 screen with a task bar: the buttons stay
    // where they are and only the tables and the summaries scroll, each inside itself.
    app_ = new App(container, prompts);
    inner->addWidget(app_, 1);

    // Needs the finished main screen and its result store, so it comes after app_ is made.
    session_ = new CaseSession(*this, *app_, app_->results(), prompts, settings_folder);
    connect(session_, &CaseSession::title_changed, this, &QWidget::setWindowTitle);
    // Comes last because the recent files menu is filled at once from session_.
    build_menu();
}

void MainWindow::build_menu() {
    QMenu* file_menu = menu_bar_->addMenu(QStringLiteral("파일(&F)"));
    file_menu->setObjectName("file_menu");
    // Adds one entry to the file menu and connects it. The object name lets the action be found by
    // name whatever its Korean text, and an empty key sequence leaves it without a shortcut.
    const auto add = [&](const QString& text, const char* name, const QKeySequence& keys, auto slot) {
        QAction* action = file_menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty()) action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("새로 만들기"), "new_action", QKeySequence(Qt::CTRL | Qt::Key_N),
        [this] { session_->new_case(); });
    add(QStringLiteral("열기…"), "open_action", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { session_->open(); });
    add(QStringLiteral("저장"), "save_action", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { session_->save(); });
    add(QStringLiteral("다른 이름으로 저장…"), "save_as_action", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [this] { session_->save_as(); });
    file_menu->addSeparator();
    recent_menu_ = file_menu->addMenu(QStringLiteral("최근 파일"));
    recent_menu_->setObjectName("recent_menu");
    // Filled once by hand, since the signal connected below reports later changes alone.
    rebuild_recent_menu();
    connect(session_, &CaseSession::recent_files_changed, this, &MainWindow::rebuild_recent_menu);
    file_menu->addSeparator();
    // Ctrl+Q on every platform (Windows itself names no key for quitting).
    add(QStringLiteral("끝내기"), "quit_action", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

    build_settings_menu();
    build_help_menu();
}

void MainWindow::build_settings_menu() {
    QMenu* settings_menu = menu_bar_->addMenu(QStringLiteral("설정(&T)"));
    settings_menu->setObjectName("settings_menu");
    QAction* online = settings_menu->addAction(QStringLiteral("온라인 조회 설정…"));
    online->setObjectName("online_settings_action");
    // The dialog is made anew for each opening and lives on the stack; exec holds this function
    // until it is closed, so nothing typed and dismissed is left over in the widget.
    connect(online, &QAction::triggered, this, [this] {
        OnlineSettingsDialog dialog(this, app_->prompts(), settings_folder_);
        dialog.exec();
    });
}

void MainWindow::build_help_menu() {
    QMenu* help_menu = menu_bar_->addMenu(QStringLiteral("도움말(&H)"));
    help_menu->setObjectName("help_menu");
    QMenu* examples = help_menu->addMenu(QStringLiteral("예제 열기"));
    examples->setObjectName("examples_menu");
    std::vector<std::filesystem::path> cases;
    if (const auto folder = examples_folder()) {
        std::error_code error;
        // With the error code, a folder that cannot be opened gives an empty range instead of an
        // exception, and the menu then shows its placeholder.
        for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
            if (entry.path().extension() == std::filesystem::path(CASE_FILE_SUFFIX)) cases.push_back(entry.path());
        }
        // A directory is listed in no particular order, so the paths are sorted to keep the menu
        // the same from run to run.
        std::sort(cases.begin(), cases.end());
    }
    // A disabled entry tells the user that there are no examples, where an empty submenu would
    // show nothing.
    if (cases.empty()) examples->addAction(QStringLiteral("(예제 없음)"))->setEnabled(false);
    for (const std::filesystem::path& file : cases) {
        QAction* action = examples->addAction(QString::fromStdU16String(file.filename().u16string()));
        // The path is captured by value because the local list is gone by the time the action is
        // triggered.
        connect(action, &QAction::triggered, this, [this, file] { session_->open_example(file); });
    }
    help_menu->addSeparator();
    QAction* about = help_menu->addAction(QStringLiteral("정보"));
    about->setObjectName("about_action");
    connect(about, &QAction::triggered, this,
            [this] { app_->prompts().information(this, QStringLiteral("세미르 정보"), about_text()); });
}

// Returns the first candidate that is a directory: the one beside the program wins over the one in
// the source tree. An error while checking counts as not being a directory, and nullopt means
// neither was found.
std::optional<std::filesystem::path> examples_folder() {
    const std::filesystem::path beside =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String()) / "examples";
    std::error_code error;
    for (const std::filesystem::path& folder : {beside, std::filesystem::path(build_settings::source_examples_dir)}) {
        if (std::filesystem::is_directory(folder, error)) return folder;
    }
    return std::nullopt;
}

QString about_text() {
    return QStringLiteral(
               "세미르 %1\n건설공사·건설사업관리 용역 물가변동 조정 검토 프로그램\n\n"
               "함께 쓰는 라이브러리와 그 사용 허가:\n"
               "Qt 6 — LGPL-3.0\n"
               "MuPDF — AGPL-3.0\n"
               "libcurl — curl 라이선스 (OpenSSL — Apache-2.0)\n"
               "libxml2 — MIT\n"
               "libzip — BSD-3-Clause\n"
               "libxlsxwriter — BSD-2-Clause\n"
               "libsodium — ISC\n"
               "simdjson — Apache-2.0\n"
               "nlohmann/json — MIT\n"
               "Boost.Multiprecision — BSL-1.0\n"
               "HarfBuzz — MIT, FreeType — FreeType License, zlib — zlib License\n\n"
               "계산 결과와 작성 문서는 검토용 초안입니다. 제출 전 반드시 확인해주세요.")
        .arg(QString::fromUtf8(build_settings::version));
}

// Builds the menu afresh from the session's list each time; clear() also deletes the old actions
// this menu owns, together with their connections.
void MainWindow::rebuild_recent_menu() {
    recent_menu_->clear();
    const auto& files = session_->recent_files().files();
    if (files.empty()) {
        recent_menu_->addAction(QStringLiteral("(없음)"))->setEnabled(false);
        return;
    }
    int number = 1;
    for (const std::filesystem::path& file : files) {
        const QString path = QString::fromStdU16String(file.u16string());
        // "&1" makes the number the action's key; a "&" in the path itself must not.
        QString shown = path;
        // Qt shows a doubled "&" as a single one. As the third file, "/a/R&D" becomes "&3
        // /a/R&&D", which reads "3 /a/R&D" with 3 as its key.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The path is put in last, so a "%1" inside a file name is not taken for the place of the
        // number.
        QAction* action = recent_menu_->addAction(QStringLiteral("&%1 %2").arg(number++).arg(shown));
        // Keeps the plain path with the action, without the doubled "&" of its text.
        action->setData(path);
        // Captures a copy of the path, because opening a file can change the list that the loop's
        // reference points into.
        connect(action, &QAction::triggered, this, [this, file] { session_->open_recent(file); });
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The session decides whether the case may be left; when it answers false, ignoring the event
    // keeps the window open with the case as it is.
    if (session_->close_cleanly()) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace semir::ui
