#pragma once

#include <QWidget>

class QTabWidget;

namespace semir::ui {

class App;

class ReportTab : public QWidget {
    Q_OBJECT
public:
    ReportTab(QTabWidget* parent, App& app);

    // Rebuilds the summary from the result slots and the common panel.
    void _refresh_summary();
private:
    App& app_;
};

}  // namespace semir::ui
