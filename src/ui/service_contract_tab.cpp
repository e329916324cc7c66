/*
 * Hands the widget to its parent, keeps the application reference and names the page.
 */
#include "ui/service_contract_tab.h"

#include "ui/app.h"

#include <QTabWidget>

namespace semir::ui {

ServiceContractTab::ServiceContractTab(QTabWidget* parent, App& app) : QWidget(parent), app_(app) { setObjectName("service_contract_tab"); }

}  // namespace semir::ui
