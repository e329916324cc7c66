// The panel's and each tab's part of a case: what they hold, as texts, and putting a case's texts
// back on screen. The rows, categories, jobs and direct expenses are kept as the case holds them and
// read only by a calculation, so a case file opens as it was written, whatever its texts say.

#include "ui/widgets/adjustment_page.h"
#include "ui/shell/app.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/widgets/display_format.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/report/report_tab.h"
#include "ui/service/service_contract_tab.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace semir::ui {
namespace {

constexpr auto kNotCalculated = "아직 계산하지 않았습니다.";

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The common panel

CaseContext CommonInputPanel::case_context() const {
    CaseContext texts;
    texts.project_name = utf8(project_name_var());
    texts.contractor_name = utf8(contractor_name_var());
    texts.law_mode = utf8(law_mode_var());
    texts.contract_date = utf8(contract_date_var());
    texts.contract_amount = utf8(contract_amount_var());
    texts.last_adjustment_date = utf8(last_adjustment_date_var());
    texts.adjustment_base_date = utf8(adjustment_base_date_var());
    texts.advance_payment_rate = utf8(advance_payment_rate_var());
    texts.advance_payment_amount = utf8(advance_payment_amount_var());
    texts.is_disaster_exception = disaster_exception_var();
    texts.reviewer_title = reviewer_title_;
    texts.reviewer_name = utf8(reviewer_name_var());
    return texts;
}

void CommonInputPanel::show_case_context(const CaseContext& texts) {
    set_project_name_var(qtext(texts.project_name));
    set_contractor_name_var(qtext(texts.contractor_name));
    set_law_mode_var(qtext(texts.law_mode));
    set_contract_date_var(qtext(texts.contract_date));
    set_contract_amount_var(qtext(texts.contract_amount));
    set_last_adjustment_date_var(qtext(texts.last_adjustment_date));
    set_adjustment_base_date_var(qtext(texts.adjustment_base_date));
    set_advance_payment_rate_var(qtext(texts.advance_payment_rate));
    set_advance_payment_amount_var(qtext(texts.advance_payment_amount));
    set_disaster_exception_var(texts.is_disaster_exception);
    reviewer_title_ = texts.reviewer_title;
    set_reviewer_name_var(qtext(texts.reviewer_name));
}

// ---------------------------------------------------------------------------------------------------
// The item tab

ItemSection ItemAdjustmentTab::case_section() const {
    ItemSection section;
    section.applicable_price_base = utf8(applicable_price_base_var());
    section.incidental_expense_rate = utf8(incidental_rate_var());
    section.rows = rows_;
    return section;
}

void ItemAdjustmentTab::show_case_section(const ItemSection& section) {
    set_applicable_price_base_var(qtext(section.applicable_price_base));
    set_incidental_rate_var(qtext(section.incidental_expense_rate));
    // Unchanged rows keep their result columns, as when only the amounts above the table change.
    if (section.rows != rows_) show_rows(section.rows);
}

void ItemAdjustmentTab::clear_result_display() {
    // Another case is on screen: the rows of the one before are nothing to go back to.
    undo_.clear();
    model_->reset_rows();
    summary_label_->setText(QString::fromUtf8(kNotCalculated));
}

// ---------------------------------------------------------------------------------------------------
// The service tab

ServiceSection ServiceContractTab::case_section() const {
    ServiceSection section;
    section.overhead_rate = utf8(overhead_rate_var());
    section.technical_fee_rate = utf8(technical_fee_rate_var());
    section.vat_rate = utf8(vat_rate_var());
    section.trackings = trackings_;
    section.direct_expense_items = direct_expense_items_;
    return section;
}

void ServiceContractTab::show_case_section(const ServiceSection& section) {
    set_overhead_rate_var(qtext(section.overhead_rate));
    set_technical_fee_rate_var(qtext(section.technical_fee_rate));
    set_vat_rate_var(qtext(section.vat_rate));
    set_trackings(section.trackings);
    set_direct_expense_items(section.direct_expense_items);
}

void ServiceContractTab::clear_result_display() {
    undo_.clear();  // another case is on screen: nothing of the one before to take back
    summary_label_->setText(QString::fromUtf8(kNotCalculated));
}

// ---------------------------------------------------------------------------------------------------
// The whole case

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
    ++loading_case_;
    common_panel_->show_case_context(adjustment.context);
    // A section the case leaves out shows as a fresh window does.
    item_tab_->show_case_section(adjustment.item.value_or(ItemSection{}));
    index_tab_->show_case_section(adjustment.index.value_or(IndexSection{}));
    service_tab_->show_case_section(adjustment.service.value_or(ServiceSection{}));
    --loading_case_;

    clear_results();
    item_tab_->clear_result_display();
    index_tab_->clear_result_display();
    service_tab_->clear_result_display();
    report_tab_->_refresh_summary();
}

}  // namespace semir::ui
