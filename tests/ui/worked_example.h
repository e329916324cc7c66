#pragma once
// One worked contract shared by the widget tests and the screenshot driver: the common data as the
// user would type it, and one result per method computed by the engine from round figures whose
// displayed values are known by hand.

#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"
#include "support/dates.h"
#include "ui/common_panel/common_input_panel.h"

namespace semir::ui::testing {

using semir::test::ymd;

// The panel as filled for the worked example (local regime, bid before the contract, 30 % advance payment).
inline void fill_common_panel(CommonInputPanel& panel) {
    panel.set_project_name_text(QStringLiteral("한강대교 보수보강공사"));
    panel.set_contractor_name_text(QStringLiteral("(주)세미르건설"));
    panel.set_law_mode_text(QStringLiteral("지방계약법"));
    panel.set_bid_date_text(QStringLiteral("2023-12-20"));
    panel.set_contract_date_text(QStringLiteral("2024-01-15"));
    panel.set_contract_amount_text(QStringLiteral("1,234,567,890"));
    panel.set_last_adjustment_date_text(QString());
    panel.set_adjustment_base_date_text(QStringLiteral("2024-06-01"));
    panel.set_advance_payment_rate_text(QStringLiteral("0.3"));
    panel.set_disaster_exception(false);
    panel.set_reviewer_name_text(QStringLiteral("김검토"));
}

// One row rising from 1,000 to 1,039.5 (d = 3.95 %), 10 left, on a base of 10,000: K = 0.0395,
// adjustment 395, deduction 118.5, final 276.5.
inline ItemAdjustmentResult item_result_example() {
    ItemAdjustmentInput input;
    input.rows = {ItemRow{"레미콘 25-24-150", Decimal(10), Decimal(1000), Decimal(1000), Decimal::parse("1039.5")}};
    input.incidental_expense_rate = Decimal(0);
    input.applicable_price_base = Decimal(10000);
    input.advance_payment_rate = Decimal::parse("0.3");
    input.law_mode = LawMode::LOCAL;
    input.contract_date = ymd(2024, 1, 15);
    input.adjustment_base_date = ymd(2024, 6, 1);
    return calc_item_adjustment(input);
}

// Labour alone makes up the net cost and moves from 100 to 103.455: K = 0.03455; on a base of
// 1,234,567,890 the adjustment is 42,654,320.5995, the deduction 12,796,296.17985, the final
// amount 29,858,024.41965.
inline IndexAdjustmentResult index_result_example() {
    IndexAdjustmentInput input;
    input.entries = {CostCategoryEntry{CostCategory::A, Decimal(1000), Decimal(100), Decimal::parse("103.455")}};
    input.net_construction_cost = Decimal(1000);
    input.applicable_price_base = Decimal(1234567890);
    input.advance_payment_rate = Decimal::parse("0.3");
    input.law_mode = LawMode::LOCAL;
    input.contract_date = ymd(2024, 1, 15);
    input.adjustment_base_date = ymd(2024, 6, 1);
    return calc_index_adjustment(input);
}

// Forty person-months whose surveyed price rises 5 %: every whole-won step is exact, so K = 0.05 of
// 88,114,620 gives 4,405,731, the deduction 1,321,719.3 and a final 3,084,011.7 truncated to 3,000,000.
inline FullServiceAdjustmentResult service_result_example() {
    PersonnelTracking job;
    job.name = "책임건설사업관리기술인(특급)";
    job.unit = "인월";
    job.total_quantity = Decimal(40);
    job.contract_time_price = Decimal(1000000);
    job.contract_book_price = Decimal(1000000);
    job.adjustment_time_price = Decimal(1050000);
    ServiceAdjustmentOptions options;
    options.advance_payment_rate = Decimal::parse("0.3");
    options.contract_date = ymd(2024, 1, 15);
    options.adjustment_base_date = ymd(2024, 6, 1);
    return calc_full_service_adjustment({job}, options);
}

}  // namespace semir::ui::testing
