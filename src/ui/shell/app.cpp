#include "ui/shell/app.h"

#include "case/case_rounds.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/report/report_tab.h"
#include "ui/service/service_contract_tab.h"
#include "ui/session/undo_history.h"
#include "ui/single_item/single_item_tab.h"
#include "ui/widgets/case_page.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/page_services.h"

#include <QDir>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace semir::ui {

App::App(QWidget* parent, Prompts& prompts) : QFrame(parent), prompts_(prompts), results_(new ResultStore(this)) {
    setObjectName("app");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);  // the gap below the common panel

    common_panel_ = new CommonInputPanel(this, *results_, prompts_, *this);
    layout->addWidget(common_panel_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabs");
    layout->addWidget(tabs_, 1);

    // The pages reach one another only through what they are handed here.
    const PageServices services{
        .prompts = prompts_,
        .results = *results_,
        .common_panel = *common_panel_,
        .proposed_path = [this](const QString& base_name) { return proposed_path(base_name); },
        .history = history_,
        .current_case = [this] { return current_case(); },
        .claim_date = [this] { return rounds_beyond_screen_.claim_date; },
    };
    item_tab_ = new ItemAdjustmentTab(tabs_, services);
    index_tab_ = new IndexAdjustmentTab(tabs_, services);
    single_item_tab_ = new SingleItemTab(tabs_, services);
    service_tab_ = new ServiceContractTab(tabs_, services);
    report_tab_ = new ReportTab(tabs_, services);
    // The works contract's calculations side by side, then the service contract's, then the report.
    tabs_->addTab(item_tab_, qtext(method_label(Method::item)));
    tabs_->addTab(index_tab_, qtext(method_label(Method::index)));
    tabs_->addTab(single_item_tab_, qtext(method_label(Method::single_item)));
    tabs_->addTab(service_tab_, qtext(method_label(Method::service)));
    tabs_->addTab(report_tab_, QStringLiteral("보고서"));
    tabs_->setCurrentIndex(0);
    pages_ = {item_tab_, index_tab_, single_item_tab_, service_tab_};
    results_->set_calculation([this](Method method) {
        for (CasePage* page : pages_) {
            if (page->method() == method) page->calculate();
        }
    });

    // Every value a fresh window shows is the case's own default; no widget sets one of its own.
    show_case(AdjustmentCase{});
    common_panel_->when_edited([this] { record_common_panel(); });
    history_.add_keys(this);

    // The summary reflects the latest results and common data whenever the user changes page.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) { report_tab_->refresh_summary(); });
}

QString App::proposed_path(const QString& base_name) const {
    QString project = common_panel_->project_name_text().simplified();
    // Windows refuses these in a name, and a separator would move the file elsewhere.
    for (const QChar forbidden : QStringLiteral("\\/:*?\"<>|")) project.replace(forbidden, QLatin1Char('_'));
    while (project.endsWith(QLatin1Char('.'))) project.chop(1);  // Windows drops a trailing dot
    QString name = project.isEmpty() ? base_name : project + QLatin1Char('_') + base_name;
    if (!case_file_) return name;
    return QDir(QString::fromStdU16String(case_file_->parent_path().u16string())).filePath(name);
}

AdjustmentCase App::current_case() const {
    AdjustmentCase adjustment;
    adjustment.context = common_panel_->case_context();
    for (const CasePage* page : pages_) page->put_case_section(adjustment);
    keep_rounds(rounds_beyond_screen_, adjustment);
    return adjustment;
}

void App::show_changed_sections(const AdjustmentCase& before, const AdjustmentCase& after) {
    const UndoAction action = new_undo_action();
    for (CasePage* page : pages_) page->show_changed_section(before, after, action);
}

void App::record_common_panel(UndoAction action) {
    if (history_.replaying()) return;
    CaseContext now = common_panel_->case_context();
    if (now == recorded_context_) return;
    auto before = std::make_shared<const CaseContext>(std::move(recorded_context_));
    auto after = std::make_shared<const CaseContext>(now);
    recorded_context_ = std::move(now);
    history_.record(
        action,
        CaseHistory::Part{
            [this, before, after] { show_panel_context(undone(common_panel_->case_context(), *before, *after)); },
            [this, before, after] { show_panel_context(undone(common_panel_->case_context(), *after, *before)); }, 1});
}

void App::show_panel_context(const CaseContext& context) {
    common_panel_->show_case_context(context);
    recorded_context_ = common_panel_->case_context();
}

void App::show_case(const AdjustmentCase& adjustment) {
    results_->begin_loading_case();
    keep_rounds(adjustment, rounds_beyond_screen_);
    common_panel_->show_case_context(adjustment.context);
    for (CasePage* page : pages_) page->show_case_section_of(adjustment);
    results_->end_loading_case();

    results_->clear_results();
    for (CasePage* page : pages_) page->clear_result_display();
    report_tab_->refresh_summary();
    // Another case is on screen: nothing of the one before is taken back or brought again.
    recorded_context_ = common_panel_->case_context();
    history_.clear();
}

}  // namespace semir::ui
