/*
 * Declares a tab page widget that holds a reference to the application object.
 */
#pragma once

#include <QWidget>

class QTabWidget;

namespace semir::ui {

class App;

class IndexAdjustmentTab : public QWidget {
    Q_OBJECT
public:
    IndexAdjustmentTab(QTabWidget* parent, App& app);

private:
    App& app_;
};

}  // namespace semir::ui
