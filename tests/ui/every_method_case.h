#pragma once
// One case that sets every input of the main screen, for the case-file and stale-result tests.

#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/service/service_contract_tab.h"
#include "ui/shell/app.h"
#include "ui/single_item/single_item_tab.h"

#include <string>
#include <utility>

namespace semir::ui::testing {

// Every field of the panel and of the methods' tabs set, through the setters the document
// import and the tests use, so that each method can be calculated: Korean names, a 40-digit contract
// amount, an empty previous adjustment date, 1,000 item rows, categories entered out of table order,
// a job and two direct expenses, two materials of the single-item adjustment (one of them adjusted).
inline void fill_every_tab(App& app) {
    CommonInputPanel& panel = *app.common_panel();
    panel.set_project_name_text(QStringLiteral("한강대교 보수보강공사 (2차)"));
    panel.set_contractor_name_text(QStringLiteral("(주)세미르건설"));
    panel.set_law_mode_text(QStringLiteral("국가계약법"));
    panel.set_contract_date_text(QStringLiteral("2024-01-15"));
    panel.set_contract_amount_text(QStringLiteral("1234567890123456789012345678901234567890"));
    panel.set_last_adjustment_date_text(QString());
    panel.set_adjustment_base_date_text(QStringLiteral("2024-06-01"));
    panel.set_advance_payment_rate_text(QStringLiteral(" 0.3 "));
    panel.set_disaster_exception(true);
    panel.set_reviewer_name_text(QStringLiteral("김검토"));

    ItemAdjustmentTab& item = *app.item_tab();
    item.set_applicable_price_base_text(QStringLiteral("1,000,000"));
    item.set_incidental_rate_text(QStringLiteral("0.05"));
    std::vector<semir::ItemRowTexts> rows;
    for (int i = 0; i < 1000; ++i) {
        rows.push_back({"품목 " + std::to_string(i) + " 규격 D" + std::to_string(i % 40),
                        std::to_string(1 + i % 7) + ".5", std::to_string(1000 + i), std::to_string(1000 + i % 13),
                        std::to_string(1040 + i % 29)});
    }
    // One row as a case file may hold it: thousands separators, blanks around a number.
    rows[7].contract_unit_price = " 1,007 ";
    item.set_rows(std::move(rows));

    IndexAdjustmentTab& index = *app.index_tab();
    index.set_net_cost_text(QStringLiteral("1000"));
    index.set_applicable_price_base_text(QStringLiteral("800"));
    const std::pair<const char*, const char*> aux[] = {
        {"labor_cost_amount", "300"},         {"direct_labor_cost", "250"},  {"material_cost", "200"},
        {"standard_market_price_total", "0"}, {"accident_rate", "0.0373"},   {"safety_rate", "0.0203"},
        {"labor_base_index", "100"},          {"labor_compare_index", "105"}};
    for (const auto& [key, text] : aux) index.set_aux_text(QString::fromLatin1(key), QString::fromLatin1(text));
    // D before A: the order in which categories first got an entry is part of the case.
    index.set_entry({semir::CostCategory::D, "200", "110", "113.7"});
    index.set_entry({semir::CostCategory::A, "300", "100", "105"});
    index.set_entry({semir::CostCategory::G3, "50", "100", "99.5"});

    ServiceContractTab& service = *app.service_tab();
    service.set_overhead_rate_text(QStringLiteral("0.7"));
    service.set_technical_fee_rate_text(QStringLiteral("0.15"));
    semir::JobTexts job;
    job.name = "책임건설사업관리기술인(특급)";
    job.unit = "인월";
    job.total_quantity = "40";
    job.contract_time_price = "1000000";
    job.contract_book_price = "990000";
    job.adjustment_time_price = "1050000";
    job.completed_quantity = "12";
    service.set_trackings({job});
    service.set_direct_expense_items({{"출장비", "0.03"}, {"제출도서 인쇄비", "0.01"}});

    app.single_item_tab()->show_case_section(
        {"7,000,000,000",
         "0.123",
         {{"철근", "SD400 D13", "톤", "210.3", "210000000", "880000", "900000", "1089000"},
          {"레미콘", "25-24-150", "㎥", "350", "2000만", "52,000", "55000", "66000"}}});
}

}  // namespace semir::ui::testing
