/*
 * Builds the main screen in the App constructor: the common panel on top, the four tab pages below
 * it, all owned through their Qt parents. A later page change calls back into the report tab; that
 * connection is made last, so adding the pages does not set off a refresh.
 */
#include "ui/app.h"

#include "platform/build_settings.h"
#include "ui/common_input_frame.h"
#include "ui/index_adjustment_tab.h"
#include "ui/item_adjustment_tab.h"
#include "ui/report_tab.h"
#include "ui/service_contract_tab.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace semir::ui {

QString main_window_title() {
    return QStringLiteral("세미르 - 건설기술 업무 지원 프로그램 (v%1)").arg(QString::fromUtf8(build_settings::version));
}

App::App(QWidget* parent, Prompts& prompts) : QFrame(parent), prompts_(prompts) {
    setObjectName("app");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);  // the gap below the common panel

    common_panel = new CommonInputPanel(this);
    layout->addWidget(common_panel);

    notebook = new QTabWidget(this);
    notebook->setObjectName("notebook");
    // Stretch 1 gives the notebook the spare height; the common panel takes none of it.
    layout->addWidget(notebook, 1);

    // The tabs receive the App itself, so prompts_, common_panel and notebook are set before they
    // are built.
    item_tab = new ItemAdjustmentTab(notebook, *this);
    index_tab = new IndexAdjustmentTab(notebook, *this);
    service_tab = new ServiceContractTab(notebook, *this);
    report_tab = new ReportTab(notebook, *this);
    notebook->addTab(item_tab, QStringLiteral("품목조정율"));
    notebook->addTab(index_tab, QStringLiteral("지수조정율"));
    notebook->addTab(service_tab, QStringLiteral("용역 조정요구서"));
    notebook->addTab(report_tab, QStringLiteral("보고서"));
    notebook->setCurrentIndex(0);

    // The summary reflects the latest results and common data whenever the user changes page.
    connect(notebook, &QTabWidget::currentChanged, this, [this](int) { report_tab->_refresh_summary(); });
}

}  // namespace semir::ui
