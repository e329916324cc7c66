/*
 * Supplies the report tests with two kinds of data: result records filled in by hand, whose
 * figures a test can quote literally, and inputs meant for the calculation engine. Numbers enter
 * as text through D, so a value such as 0.3 is not rounded by binary floating point on the way.
 * One set of contract terms underlies both kinds: service_options copies it from a context into
 * engine options, and worked_index_result repeats it. The functions share no state and build a new
 * value on each call, so a test may alter what it gets.
 */
#pragma once
// Contracts and results shared by the report tests: small, and each chosen for what it shows.

#include "calc_engine/common.h"
#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"
#include "platform/text/date.h"
#include "platform/text/decimal.h"
#include "support/dates.h"

#include <chrono>
#include <string>
#include <vector>

namespace semir::test {

inline Decimal D(const char* text) { return Decimal::parse(text); }

inline ContractContext sample_context() {
    ContractContext context;
    context.project_name = "세미르 시험 건설사업관리용역";
    context.contractor_name = "(주)세미르엔지니어링";
    context.law_mode = LawMode::NATIONAL;
    // From 2 January to 30 June 2024 is 180 days (29 + 29 + 31 + 30 + 31 + 30, with the leap day),
    // the elapsed days the sample results state. last_adjustment_date is left unset, as for a
    // contract not adjusted before.
    context.contract_date = ymd(2024, 1, 2);
    context.adjustment_base_date = ymd(2024, 6, 30);
    context.contract_amount = D("1234567890");
    context.advance_payment_rate = D("0.3");
    context.reviewer_name = "홍길동";
    return context;
}

// Two rows: a rise of case 1 and a row whose d is 1/3 to 28 digits, so that the cells must hold
// the value itself and not what the format shows.
inline ItemAdjustmentResult sample_item_result() {
    ItemAdjustmentResult result;
    ItemRowResult steel;
    // Quantity, then contract price 900, bid price 1000 and adjustment price 1100. So d = (1100 -
    // 1000) / 1000 = 0.1, e = 900 * 0.1 = 90, f = 900 + 90 and the amount is 12.5 * 90 = 1125.
    steel.row = {"철근 SD400 D13", D("12.5"), D("900"), D("1000"), D("1100")};
    // Imported from a bill: its row there, grade and unit. The other row was typed without them.
    steel.row.seq = "7";
    steel.row.spec = "D13";
    steel.row.unit = "톤";
    steel.fluctuation_rate_d = D("0.1");
    steel.unit_price_change_e = D("90.0");
    steel.rule_applied = "기준1";
    steel.adjusted_unit_price_f = D("990.0");
    steel.amount_change = D("1125.00");
    ItemRowResult concrete;
    concrete.row = {"레미콘 25-24-150", D("3"), D("2900"), D("3000"), D("4000")};
    concrete.fluctuation_rate_d = D("0.3333333333333333333333333333");
    // This is 2900 / 3 to 28 digits; times the quantity 3 it gives the 2900 of the amount.
    concrete.unit_price_change_e = D("966.6666666666666666666666667");
    concrete.rule_applied = "기준1";
    concrete.adjusted_unit_price_f = D("3866.666666666666666666666667");
    concrete.amount_change = D("2900.000000000000000000000000");
    result.row_results = {steel, concrete};
    result.base_amount_change = D("4025.000000000000000000000000");
    result.total_amount_change = D("4025.000000000000000000000000");
    // K is stated, not derived from the two rows. The amounts follow from it: 100,000,000 * 0.0395
    // = 3,950,000, less the 30 % advance payment of 1,185,000, leaves 2,765,000.
    result.adjustment_rate_k = D("0.0395");
    result.adjustment_amount = D("3950000.0000");
    result.advance_payment_deduction = D("1185000.00000");
    result.final_adjustment_amount = D("2765000.00000");
    result.is_increase = true;
    result.requirement_check = {true, true, 180, {}};
    result.incidental_expense_rate = D("0");
    result.applicable_price_base = D("100000000");
    return result;
}

inline IndexAdjustmentResult sample_index_result() {
    IndexAdjustmentResult result;
    // A weight is the amount over the net construction cost of 1000, and Z takes the rest: 1 - 0.3
    // - 0.2 - 0.01119 = 0.48881. Z has no indices, hence the empty optionals and a change rate of
    // 1. The coefficient is weight times rate: 0.3 * 1.05 = 0.315.
    result.category_results = {
        {CostCategory::A, D("0.3"), D("1.05"), D("0.315"), D("300"), D("100"), D("105")},
        {CostCategory::B1, D("0.2"), D("1.033636363636363636363636364"), D("0.2067272727272727272727272728"), D("200"),
         D("110"), D("113.7")},
        {CostCategory::H, D("0.01119"), D("1.05"), D("0.0117495"), D("11.19"), D("100"), D("105")},
        {CostCategory::Z, D("0.48881"), D("1"), D("0.48881"), D("488.81"), std::nullopt, std::nullopt},
    };
    result.adjustment_rate_k = D("0.02274");
    // 800 * 0.02274 = 18.192; 30 % of it is 5.4576, which leaves 12.7344. The amounts are filled
    // in although the requirement is not met, so a report has both figures and a warning to show.
    result.adjustment_amount = D("18.19200");
    result.advance_payment_deduction = D("5.457600");
    result.final_adjustment_amount = D("12.734400");
    result.is_increase = true;
    result.requirement_check = {
        false, true, 180, {"변동요건 미충족: 산출된 조정율 2.274%가 요건 3.00% 미만이라 계약금액 조정 불가"}};
    result.net_construction_cost = D("1000");
    result.applicable_price_base = D("800");
    return result;
}

// The worked case of the index method (A, D, H, I and Z), as the engine computes it.
inline IndexAdjustmentResult worked_index_result() {
    IndexAdjustmentInput input;
    input.entries = {{CostCategory::A, D("300"), D("100"), D("105")},
                     {CostCategory::D, D("200"), D("110"), D("113.7")}};
    input.net_construction_cost = D("1000");
    input.applicable_price_base = D("800");
    input.advance_payment_rate = D("0.3");
    input.law_mode = LawMode::NATIONAL;
    input.contract_date = ymd(2024, 1, 2);
    input.adjustment_base_date = ymd(2024, 6, 30);
    input.labor_cost_amount = D("300");
    // 300 * 0.0373 = 11.19, the amount of category H in sample_index_result.
    input.industrial_accident_insurance_rate = D("0.0373");
    input.direct_labor_cost = D("250");
    input.material_cost = D("200");
    input.industrial_safety_management_rate = D("0.0203");
    input.labor_base_index = D("100");
    input.labor_compare_index = D("105");
    return calc_index_adjustment(input);
}

// The rate compares c with a, and the change in price applies that rate to b. The last three
// arguments are quantities already performed and default to nothing performed. The unit is fixed
// to months.
inline PersonnelTracking job(const char* name, const char* total, const char* a, const char* b, const char* c,
                             const char* planned = "0", const char* actual = "0", const char* completed = "0") {
    return PersonnelTracking{name, "개월", D(total), D(a), D(b), D(c), D(planned), D(actual), D(completed)};
}

// The two jobs priced in the worked example of the personnel pricing.
inline std::vector<PersonnelTracking> worked_example_jobs() {
    return {job("상주기술자(건설)", "143.5", "7106594", "7106594", "7387736"),
            job("상주기술자(전력)", "18.9", "5887892", "6288040", "5966336")};
}

inline ServiceAdjustmentOptions service_options(const ContractContext& context,
                                                std::vector<DirectExpenseItem> direct_expenses = {}) {
    ServiceAdjustmentOptions options;
    options.direct_expense_items = std::move(direct_expenses);
    options.advance_payment_rate = context.advance_payment_rate;
    options.law_mode = context.law_mode;
    options.contract_date = context.contract_date;
    options.last_adjustment_date = context.last_adjustment_date;
    options.adjustment_base_date = context.adjustment_base_date;
    return options;
}

// Two jobs, part of each already performed, and two direct expenses.
inline std::vector<PersonnelTracking> two_jobs_performed_in_part() {
    // The three performed quantities of a job differ, and the largest is the planned one in the
    // first job (20) but the actual one in the second (3.5).
    return {job("상주기술자(건설)", "143.5", "7106594", "7106594", "7387736", "20", "18.5", "19"),
            job("상주기술자(전력)", "18.9", "5887892", "6288040", "5966336", "2", "3.5", "1")};
}

inline std::vector<DirectExpenseItem> two_direct_expenses() { return {{"주재비", D("0.03")}, {"여비", D("0.0125")}}; }

}  // namespace semir::test
