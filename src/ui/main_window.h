#pragma once
// The program's single top-level window: title with the running version, 1200 x 800 pixels, the
// background colour BG, and a container that holds the main screen and grows with the window.

#include <QWidget>

namespace semir::ui {

class App;
class Prompts;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `prompts` must outlive the window.
    explicit MainWindow(Prompts& prompts);

    [[nodiscard]] App& app() const { return *app_; }

private:
    App* app_ = nullptr;
};

}  // namespace semir::ui
