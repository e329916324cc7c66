/*
 * Sets up a page that holds only its object name and App reference.
 */
#include "ui/item_adjustment_tab.h"

#include "ui/app.h"

#include <QTabWidget>

namespace semir::ui {

ItemAdjustmentTab::ItemAdjustmentTab(QTabWidget* parent, App& app) : QWidget(parent), app_(app) { setObjectName("item_adjustment_tab"); }

}  // namespace semir::ui
