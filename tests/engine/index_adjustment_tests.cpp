#include "calc_engine/index_adjustment.h"

#include "engine_test_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace semir {
namespace {

using test::D;
using test::invalid_argument_message;
using test::ymd;
using CC = CostCategory;

CostCategoryEntry entry(CostCategory category, const char* amount, const char* base, const char* compare) {
    return CostCategoryEntry{category, D(amount), D(base), D(compare)};
}

IndexAdjustmentInput plain_input(std::vector<CostCategoryEntry> entries, const char* net_cost) {
    IndexAdjustmentInput input;
    input.entries = std::move(entries);
    input.net_construction_cost = D(net_cost);
    input.applicable_price_base = D("1000");
    input.bid_date = ymd(2023, 12, 12);
    input.contract_date = ymd(2024, 1, 1);
    input.adjustment_base_date = ymd(2024, 6, 1);
    input.index_method_in_contract = true;
    return input;
}

// N = 1000 with A and D entered, H and I derived from the auxiliary inputs.
IndexAdjustmentInput worked_input() {
    IndexAdjustmentInput input =
        plain_input({entry(CC::A, "300", "100", "105"), entry(CC::D, "200", "110", "113.7")}, "1000");
    input.labor_cost_amount = D("300");
    input.industrial_accident_insurance_rate = D("0.0373");
    input.direct_labor_cost = D("250");
    input.material_cost = D("200");
    input.standard_market_price_total = D("0");
    input.industrial_safety_management_rate = D("0.0203");
    input.labor_base_index = D("100");
    input.labor_compare_index = D("105");
    input.applicable_price_base = D("800");
    input.advance_payment_rate = D("0.3");
    return input;
}

// Reduces a result to its categories in order, so that a test can compare presence, order and
// duplicates in one step.
std::vector<CostCategory> categories_of(const IndexAdjustmentResult& result) {
    std::vector<CostCategory> categories;
    for (const CostCategoryResult& category : result.category_results) {
        categories.push_back(category.category);
    }
    return categories;
}

TEST(CostCategory, CodesInTableOrder) {
    // The order is part of what is checked: position i of ALL_COST_CATEGORIES must carry code i of
    // this list, so a new category has to be added at the same place in both.
    const std::vector<std::string> expected = {"A",  "B'", "B''", "C", "D", "E", "F", "G1", "G2", "G3",
                                               "G4", "G5", "H",   "I", "J", "K", "L", "M",  "N",  "Z"};
    // Stops the test on a different length, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(ALL_COST_CATEGORIES.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cost_category_value(ALL_COST_CATEGORIES[i]), expected[i]);
        EXPECT_EQ(cost_category_from_value(expected[i]), ALL_COST_CATEGORIES[i]);
    }
    // Only the full codes are known. B' and B'' exist, but a bare B or the spelling B1 gives
    // nullopt.
    EXPECT_EQ(cost_category_from_value("B"), std::nullopt);
    EXPECT_EQ(cost_category_from_value("B1"), std::nullopt);
    for (const CostCategory category : ALL_COST_CATEGORIES) {
        const bool derived = category == CostCategory::H || category == CostCategory::I;
        EXPECT_EQ(is_auto_calculated_category(category), derived) << cost_category_value(category);
    }
    EXPECT_EQ(RESIDUAL_CATEGORY, CostCategory::Z);
}

TEST(CostCategory, DerivedAmounts) {
    EXPECT_EQ(calc_h_category_amount(D("300"), D("0.0373")), D("11.19"));
    // The three amounts are added before the rate is applied: (250 + 200 + 50) × 0.0203 = 10.15.
    EXPECT_EQ(calc_i_category_amount(D("250"), D("200"), D("50"), D("0.0203")), D("10.15"));
    EXPECT_EQ(calc_base_date_coefficient(D("0.2"), D("1.05")), D("0.21"));
}

TEST(IndexAdjustment, WorkedCaseWithDerivedCategories) {
    const IndexAdjustmentResult result = calc_index_adjustment(worked_input());

    // Asserted before the loop, because the rows below are matched to the results by position
    // alone.
    ASSERT_EQ(categories_of(result), (std::vector<CostCategory>{CostCategory::A, CostCategory::D, CostCategory::H,
                                                                CostCategory::I, CostCategory::Z}));
    struct Expected {
        const char* weight;
        const char* rate;
        const char* coefficient;
    };
    // The weights add up to 1, as Z is what remains: 1 - 0.3 - 0.2 - 0.01119 - 0.009135 =
    // 0.479675. The ratio 113.7 / 110 does not end and is rounded to 28 digits; the coefficient is
    // 0.2 times that rounded value, which is why its last digit is 8.
    const Expected expected[] = {
        {"0.3", "1.05", "0.315"},         {"0.2", "1.033636363636363636363636364", "0.2067272727272727272727272728"},
        {"0.01119", "1.05", "0.0117495"}, {"0.009135", "1.05", "0.00959175"},
        {"0.479675", "1", "0.479675"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const CostCategoryResult& category = result.category_results[i];
        EXPECT_EQ(category.weight, D(expected[i].weight)) << i;
        EXPECT_EQ(category.index_change_rate, D(expected[i].rate)) << i;
        EXPECT_EQ(category.base_date_coefficient, D(expected[i].coefficient)) << i;
    }
    // The coefficients add up to 1.02274352..., so K is 0.02274 after the cut.
    EXPECT_EQ(result.adjustment_rate_k.to_string(), "0.02274");
    // The amount uses K after the cut: 800 × 0.02274 = 18.192. The deduction takes 0.3 of it,
    // 5.4576, and 12.7344 remains.
    EXPECT_EQ(result.adjustment_amount, D("18.192"));
    EXPECT_EQ(result.advance_payment_deduction, D("5.4576"));
    EXPECT_EQ(result.final_adjustment_amount, D("12.7344"));
    EXPECT_TRUE(result.is_increase);
    EXPECT_TRUE(result.requirement_check.meets_period_requirement);
    // K is below 3%, yet the amounts above are still computed. A caller must read the requirement
    // check and not take an amount as proof that the adjustment is allowed.
    EXPECT_FALSE(result.requirement_check.meets_fluctuation_requirement);
    EXPECT_EQ(
        result.requirement_check.warnings,
        (std::vector<std::string>{"변동요건 미충족: 산출된 조정율 2.274%가 요건 3.00% 미만이라 계약금액 조정 불가"}));
}

// The eligibility messages come first; then the base point's note and the one-method rule, each
// only when it applies.
TEST(IndexAdjustment, WarnsOfTheBasePointAndAnIndexMethodTheContractDoesNotName) {
    const std::string base_point =
        "입찰일이 입력되지 않아 계약체결일(2024-01-01)을 기준시점으로 하여 기준지수(기준단가)를 적용함: 경쟁입찰 "
        "계약의 "
        "기준시점은 입찰일임 (지방자치단체를 당사자로 하는 계약에 관한 법률 시행령 제73조제1항)";
    const std::string one_method =
        "계약서에 지수조정률 적용이 명시되지 않음: 지수조정률은 계약서에 명시된 경우에만 적용할 수 있음 "
        "(지방자치단체를 당사자로 하는 계약에 관한 법률 시행령 제73조제2항)";
    struct Case {
        const char* label;
        bool bid_date;
        bool named;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"bid date given, method named", true, true, {}},
        {"no bid date", false, true, {base_point}},
        {"method not named", true, false, {one_method}},
        {"both", false, false, {base_point, one_method}},
    };
    for (const Case& c : cases) {
        // The rate is high enough to add no warning of its own: 0.5 × 1.1 plus the residual 0.5
        // gives 1.05, so K is 5%. The regime is left at its default, hence the local decree in
        // both texts.
        IndexAdjustmentInput input = plain_input({entry(CC::A, "500", "100", "110")}, "1000");
        if (!c.bid_date) input.bid_date.reset();
        input.index_method_in_contract = c.named;
        EXPECT_EQ(calc_index_adjustment(input).requirement_check.warnings, c.expected) << c.label;
    }
}

TEST(IndexAdjustment, WhenHAndIAreDerived) {
    struct Case {
        const char* label;
        const char* insurance_rate;
        const char* labor_amount;
        const char* safety_rate;
        std::vector<CostCategory> categories;
    };
    const Case cases[] = {
        {"neither", "0", "0", "0", {CC::A, CC::Z}},
        {"labour amount alone gives H", "0", "300", "0", {CC::A, CC::H, CC::Z}},
        {"insurance rate alone gives H", "0.0373", "0", "0", {CC::A, CC::H, CC::Z}},
        {"safety rate gives I", "0", "0", "0.0203", {CC::A, CC::I, CC::Z}},
    };
    for (const Case& c : cases) {
        IndexAdjustmentInput input = plain_input({entry(CC::A, "300", "100", "105")}, "1000");
        input.industrial_accident_insurance_rate = D(c.insurance_rate);
        input.labor_cost_amount = D(c.labor_amount);
        input.industrial_safety_management_rate = D(c.safety_rate);
        // Without a safety rate the three amounts of I do not derive it.
        input.direct_labor_cost = D("250");
        input.material_cost = D("200");
        input.standard_market_price_total = D("100");
        EXPECT_EQ(categories_of(calc_index_adjustment(input)), c.categories) << c.label;
    }

    // H with a zero rate still appears, with weight and coefficient 0.
    IndexAdjustmentInput input = plain_input({entry(CC::A, "300", "100", "105")}, "1000");
    input.labor_cost_amount = D("300");
    // The labour base index is left at its default of 1, so the ratio expected below is 1.2
    // itself.
    input.labor_compare_index = D("1.2");
    const IndexAdjustmentResult result = calc_index_adjustment(input);
    ASSERT_EQ(result.category_results.size(), 3U);
    EXPECT_EQ(result.category_results[1].weight, D("0"));
    EXPECT_EQ(result.category_results[1].index_change_rate, D("1.2"));
    EXPECT_EQ(result.category_results[1].base_date_coefficient, D("0"));
    // H takes no weight, so Z keeps all that A leaves: 1 - 0.3 = 0.7.
    EXPECT_EQ(result.category_results[2].weight, D("0.7"));
}

TEST(IndexAdjustment, ResidualAndTruncationOfK) {
    struct Case {
        const char* label;
        std::vector<CostCategoryEntry> entries;
        const char* z_weight;
        const char* k;
        bool meets_fluctuation;
    };
    // K is cut before it is judged: a sum of 1.0299999 gives 0.02999 and misses the 3% that
    // rounding would have reached. With amounts above N, 0.8 × 1.1 + 0.4 - 0.2 = 1.08, so the
    // negative residual still leads to a K of 0.08. Repeated categories are neither merged nor
    // refused: 0.55 twice gives 1.1.
    const Case cases[] = {
        {"indices unchanged",
         {entry(CC::A, "400", "100", "100"), entry(CC::D, "600", "7", "7")},
         "0",
         "0.00000",
         false},
        {"amounts above N give a negative residual",
         {entry(CC::A, "800", "100", "110"), entry(CC::D, "400", "100", "100")},
         "-0.2",
         "0.08000",
         true},
        {"sum 1.0299999", {entry(CC::A, "1000", "1", "1.0299999")}, "0", "0.02999", false},
        {"sum 1.03 meets the threshold", {entry(CC::A, "1000", "1", "1.03")}, "0", "0.03000", true},
        {"a fall loses digits toward zero", {entry(CC::A, "1000", "1", "0.9876544")}, "0", "-0.01234", false},
        {"duplicates are computed as given",
         {entry(CC::A, "500", "1", "1.1"), entry(CC::A, "500", "1", "1.1")},
         "0",
         "0.10000",
         true},
    };
    for (const Case& c : cases) {
        const IndexAdjustmentResult result = calc_index_adjustment(plain_input(c.entries, "1000"));
        // One more than was entered: Z is added even when its weight is 0, so the list has a last
        // element to read.
        ASSERT_EQ(result.category_results.size(), c.entries.size() + 1) << c.label;
        const CostCategoryResult& residual = result.category_results.back();
        EXPECT_EQ(residual.category, CostCategory::Z) << c.label;
        EXPECT_EQ(residual.weight, D(c.z_weight)) << c.label;
        EXPECT_EQ(residual.index_change_rate, D("1")) << c.label;
        EXPECT_EQ(residual.base_date_coefficient, residual.weight) << c.label;
        EXPECT_EQ(result.adjustment_rate_k.to_string(), c.k) << c.label;
        EXPECT_EQ(result.requirement_check.meets_fluctuation_requirement, c.meets_fluctuation) << c.label;
    }
}

TEST(IndexAdjustment, AmountsAndDirection) {
    // A fall to 95 / 100 gives K = -0.05 and -50 on the base of 1000. The advance payment rate is
    // set to show that a reduction carries no deduction, so the final amount stays at -50.
    IndexAdjustmentInput input = plain_input({entry(CC::A, "1000", "100", "95")}, "1000");
    input.advance_payment_rate = D("0.3");
    const IndexAdjustmentResult fall = calc_index_adjustment(input);
    EXPECT_EQ(fall.adjustment_rate_k.to_string(), "-0.05000");
    EXPECT_EQ(fall.adjustment_amount, D("-50"));
    EXPECT_EQ(fall.advance_payment_deduction, D("0"));
    EXPECT_EQ(fall.final_adjustment_amount, D("-50"));
    EXPECT_FALSE(fall.is_increase);

    // The same input is changed step by step from here on, so each result depends on the edits
    // before it.
    input.entries[0].compare_index = D("100");
    const IndexAdjustmentResult unchanged = calc_index_adjustment(input);
    EXPECT_EQ(unchanged.adjustment_amount, D("0"));
    EXPECT_FALSE(unchanged.is_increase);

    // A zero base is not refused here; the amount is simply 0.
    input.entries[0].compare_index = D("110");
    input.applicable_price_base = D("0");
    const IndexAdjustmentResult zero_base = calc_index_adjustment(input);
    EXPECT_EQ(zero_base.adjustment_rate_k, D("0.1"));
    EXPECT_EQ(zero_base.adjustment_amount, D("0"));
    // The direction follows the amount and not K: K is 0.1 here, but an amount of 0 is no
    // increase.
    EXPECT_FALSE(zero_base.is_increase);
}

TEST(IndexAdjustment, FailuresCarryTheirMessages) {
    const std::string zero_net = "순공사금액은 0이 될 수 없습니다";
    const std::string zero_index = "기준시점지수는 0이 될 수 없습니다";
    // The two helpers refuse a zero divisor themselves, so the full calculation below reports the
    // same messages.
    EXPECT_EQ(invalid_argument_message([] { (void)calc_category_weight(D("1"), D("0")); }), zero_net);
    EXPECT_EQ(invalid_argument_message([] { (void)calc_index_change_rate(D("0"), D("1")); }), zero_index);

    // The weight is computed before the rate, so a zero N is named first.
    EXPECT_EQ(invalid_argument_message(
                  [] { (void)calc_index_adjustment(plain_input({entry(CC::A, "300", "0", "105")}, "0")); }),
              zero_net);
    // The first entry is valid and the second is not: one zero base index fails the whole
    // calculation, and no partial result is returned.
    EXPECT_EQ(invalid_argument_message([] {
                  (void)calc_index_adjustment(
                      plain_input({entry(CC::A, "300", "100", "105"), entry(CC::D, "300", "0", "105")}, "1000"));
              }),
              zero_index);

    // With no entries, only the derived categories can fail. The safety rate brings in I, whose
    // ratio needs the labour base index, so a zero there throws.
    IndexAdjustmentInput derived = plain_input({}, "1000");
    derived.industrial_safety_management_rate = D("0.0203");
    derived.labor_base_index = D("0");
    EXPECT_EQ(invalid_argument_message([&] { (void)calc_index_adjustment(derived); }), zero_index);
    derived.industrial_safety_management_rate = D("0");
    derived.labor_cost_amount = D("5");
    EXPECT_EQ(invalid_argument_message([&] { (void)calc_index_adjustment(derived); }), zero_index);

    // Nothing entered and nothing derived: no weight is computed, so a zero N goes unnoticed.
    const IndexAdjustmentResult empty = calc_index_adjustment(plain_input({}, "0"));
    ASSERT_EQ(categories_of(empty), (std::vector<CostCategory>{CC::Z}));
    EXPECT_EQ(empty.category_results[0].weight, D("1"));
    EXPECT_EQ(empty.adjustment_rate_k, D("0"));

    IndexAdjustmentInput no_dates = plain_input({entry(CC::A, "300", "100", "105")}, "1000");
    // The bid date is still set, but it does not replace the contract date as the start of the
    // period, so the error of the requirement check reaches the caller.
    no_dates.contract_date.reset();
    EXPECT_EQ(invalid_argument_message([&] { (void)calc_index_adjustment(no_dates); }),
              "계약체결일(또는 직전조정기준일)과 조정기준일이 필요합니다");
}

}  // namespace
}  // namespace semir
