/*
 * Declares a tab page that keeps a reference to App, without owning it.
 */
#pragma once

#include <QWidget>

class QTabWidget;

namespace semir::ui {

class App;

class ItemAdjustmentTab : public QWidget {
    Q_OBJECT
public:
    ItemAdjustmentTab(QTabWidget* parent, App& app);

private:
    App& app_;
};

}  // namespace semir::ui
