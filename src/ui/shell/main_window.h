#pragma once
// The program's single top-level window: the menus "파일(F)", "설정(T)" and "도움말(H)", the title with the running
// version (and the case's file name, "*" while changes are unsaved), 1200 x 800 pixels, the background colour BG, and a
// container that holds the main screen and grows with the window.

#include <QWidget>

#include <filesystem>
#include <optional>

class QMenu;
class QMenuBar;

namespace semir::ui {

class App;
class CaseSession;
class Prompts;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `prompts` must outlive the window. `settings_folder` holds the recent-files list and the
    // autosave (the per-user settings folder in the program; tests give a folder of their own).
    MainWindow(Prompts& prompts, const std::filesystem::path& settings_folder);

    [[nodiscard]] App& app() const { return *app_; }
    [[nodiscard]] CaseSession& session() const { return *session_; }
    [[nodiscard]] QMenuBar* menu_bar() const { return menu_bar_; }

protected:
    // With unsaved changes the user is asked first; "취소" keeps the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    void build_menu();
    void build_settings_menu();
    void build_help_menu();
    void rebuild_recent_menu();

    App* app_ = nullptr;
    CaseSession* session_ = nullptr;
    QMenuBar* menu_bar_ = nullptr;
    QMenu* recent_menu_ = nullptr;
    std::filesystem::path settings_folder_;
};

// Where "도움말 → 예제 열기" finds the example cases: "examples" beside the program (an installed
// copy), else the source tree's (a build run where it was built). Absent when neither exists.
[[nodiscard]] std::optional<std::filesystem::path> examples_folder();

// The "정보" box: the program, its version, and the licences of the libraries in it.
[[nodiscard]] QString about_text();

}  // namespace semir::ui
