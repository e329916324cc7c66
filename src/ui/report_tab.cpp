/*
 * Sets up the page as a named widget that keeps a reference to the application object it was
 * given.
 */
#include "ui/report_tab.h"

#include "ui/app.h"

#include <QTabWidget>

namespace semir::ui {

ReportTab::ReportTab(QTabWidget* parent, App& app) : QWidget(parent), app_(app) { setObjectName("report_tab"); }

void ReportTab::_refresh_summary() {}

}  // namespace semir::ui
