#include "ui/shell/app.h"

#include "platform/build_settings.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/report/report_tab.h"
#include "ui/service/service_contract_tab.h"
#include "ui/widgets/display_format.h"

#include <QDir>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace semir::ui {

QString main_window_title() {
    return QStringLiteral("세미르 - 건설기술 업무 지원 프로그램 (v%1)").arg(QString::fromUtf8(build_settings::version));
}

App::App(QWidget* parent, Prompts& prompts) : QFrame(parent), prompts_(prompts), results_(new ResultStore(this)) {
    setObjectName("app");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);  // the gap below the common panel

    common_panel_ = new CommonInputPanel(this);
    layout->addWidget(common_panel_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabs");
    layout->addWidget(tabs_, 1);

    item_tab_ = new ItemAdjustmentTab(tabs_, *this);
    index_tab_ = new IndexAdjustmentTab(tabs_, *this);
    service_tab_ = new ServiceContractTab(tabs_, *this);
    report_tab_ = new ReportTab(tabs_, *this);
    tabs_->addTab(item_tab_, qtext(method_label(Method::item)));
    tabs_->addTab(index_tab_, qtext(method_label(Method::index)));
    tabs_->addTab(service_tab_, qtext(method_label(Method::service)));
    tabs_->addTab(report_tab_, QStringLiteral("보고서"));
    tabs_->setCurrentIndex(0);
    results_->set_calculation([this](Method method) {
        switch (method) {
            case Method::item: item_tab_->calculate(); break;
            case Method::index: index_tab_->calculate(); break;
            case Method::service: service_tab_->calculate(); break;
        }
    });

    // Every value a fresh window shows is the case's own default; no widget sets one of its own.
    show_case(AdjustmentCase{});

    // The summary reflects the latest results and common data whenever the user changes page.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) { report_tab_->refresh_summary(); });
}

QString App::proposed_path(const QString& base_name) const {
    QString project = common_panel_->project_name_text().simplified();
    // Windows refuses these in a name, and a separator would move the file elsewhere.
    for (const QChar forbidden : QStringLiteral("\\/:*?\"<>|")) project.replace(forbidden, QLatin1Char('_'));
    while (project.endsWith(QLatin1Char('.'))) project.chop(1);  // Windows drops a trailing dot
    const QString name = project.isEmpty() ? base_name : project + QLatin1Char('_') + base_name;
    if (!case_file_) return name;
    return QDir(QString::fromStdU16String(case_file_->parent_path().u16string())).filePath(name);
}

QString stale_result_note() {
    return QStringLiteral("⚠ 계산한 뒤에 입력값이 바뀌었습니다. 이 결과는 바뀌기 전 입력으로 계산한 것입니다 — 다시 계산해주세요.");
}

AdjustmentCase App::current_case() const {
    AdjustmentCase adjustment;
    adjustment.context = common_panel_->case_context();
    // A method the user has not touched stays out, so that semir-cli combined computes only the others.
    if (ItemSection item = item_tab_->case_section(); item != ItemSection{}) adjustment.item = std::move(item);
    if (IndexSection index = index_tab_->case_section(); index != IndexSection{}) adjustment.index = std::move(index);
    if (ServiceSection service = service_tab_->case_section(); service != ServiceSection{}) {
        adjustment.service = std::move(service);
    }
    return adjustment;
}

void App::show_changed_sections(const AdjustmentCase& before, const AdjustmentCase& after) {
    const UndoAction action = new_undo_action();
    if (after.item && after.item != before.item) {
        item_tab_->undo_history().record([&] { item_tab_->show_case_section(*after.item); }, action);
    }
    if (after.index && after.index != before.index) {
        index_tab_->undo_history().record([&] { index_tab_->show_case_section(*after.index); }, action);
    }
}

void App::undo_linked(UndoAction action) {
    item_tab_->undo_history().undo_if_last(action);
    index_tab_->undo_history().undo_if_last(action);
    service_tab_->undo_history().undo_if_last(action);
}

void App::show_case(const AdjustmentCase& adjustment) {
    results_->begin_loading_case();
    common_panel_->show_case_context(adjustment.context);
    // A section the case leaves out shows as a fresh window does.
    item_tab_->show_case_section(adjustment.item.value_or(ItemSection{}));
    index_tab_->show_case_section(adjustment.index.value_or(IndexSection{}));
    service_tab_->show_case_section(adjustment.service.value_or(ServiceSection{}));
    results_->end_loading_case();

    results_->clear_results();
    item_tab_->clear_result_display();
    index_tab_->clear_result_display();
    service_tab_->clear_result_display();
    report_tab_->refresh_summary();
}

}  // namespace semir::ui
