/*
 * Constructs the tab widget under its parent, keeping a reference to the application object.
 */
#include "ui/index_adjustment_tab.h"

#include "ui/app.h"

#include <QTabWidget>

namespace semir::ui {

IndexAdjustmentTab::IndexAdjustmentTab(QTabWidget* parent, App& app) : QWidget(parent), app_(app) { setObjectName("index_adjustment_tab"); }

}  // namespace semir::ui
