#include "calc_engine/item_adjustment.h"

#include "engine_test_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace semir {
namespace {

using test::D;
using test::invalid_argument_message;
using test::ymd;

const std::string ZERO_BID_MESSAGE = "입찰시단가(b)는 0이 될 수 없습니다 (등락율 계산 분모)";

ItemRow row(const char* qty, const char* a, const char* b, const char* c) {
    return ItemRow{"철근 SD400 D13", D(qty), D(a), D(b), D(c)};
}

ItemAdjustmentInput input_with(std::vector<ItemRow> rows, const char* incidental_rate, const char* base) {
    ItemAdjustmentInput input;
    input.rows = std::move(rows);
    input.incidental_expense_rate = D(incidental_rate);
    input.applicable_price_base = D(base);
    input.advance_payment_rate = D("0.3");
    input.law_mode = LawMode::NATIONAL;
    input.bid_date = ymd(2023, 12, 12);
    input.contract_date = ymd(2024, 1, 1);
    input.adjustment_base_date = ymd(2024, 6, 1);
    return input;
}

TEST(ItemRow, FourCaseRuleDecidesTheUnitPriceChange) {
    struct Case {
        const char* a;
        const char* b;
        const char* c;
        const char* label;
        const char* e;
        const char* f;
        const char* amount_change;  // at a remaining quantity of 10
    };
    const Case cases[] = {
        {"900", "1000", "1100", "기준1", "90", "990", "900"},
        {"1050", "1000", "1100", "기준2", "50", "1100", "500"},
        {"1200", "1000", "1100", "기준3", "0", "1200", "0"},
        // Equalities are not strict inequalities: they fall through to the proportional case.
        {"1100", "1000", "1100", "기준1(하락)", "110", "1210", "1100"},
        {"1000", "1000", "1100", "기준1(하락)", "100", "1100", "1000"},
        {"1000", "1000", "1000", "기준1(하락)", "0", "1000", "0"},
        // Falls are proportional whatever the position of a, and never capped.
        {"1000", "1000", "900", "기준1(하락)", "-100", "900", "-1000"},
        {"800", "1000", "900", "기준1(하락)", "-80", "720", "-800"},
        {"1200", "1000", "900", "기준1(하락)", "-120", "1080", "-1200"},
    };
    for (const Case& c : cases) {
        const ItemRow input = row("10", c.a, c.b, c.c);
        const ItemRowResult result = calc_item_row(input);
        EXPECT_EQ(result.rule_applied, c.label) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(result.unit_price_change_e, D(c.e)) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(result.adjusted_unit_price_f, D(c.f)) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(result.amount_change, D(c.amount_change)) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(result.row.name, input.name);
        EXPECT_EQ(result.row.remaining_qty, input.remaining_qty);
        // The same figure, down to its exponent, when only the amount change is asked for.
        EXPECT_EQ(calc_item_amount_change(input).to_string(), result.amount_change.to_string());

        const auto [e, label] = calc_unit_price_change(D(c.a), D(c.b), D(c.c));
        EXPECT_EQ(e, D(c.e));
        EXPECT_EQ(label, c.label);
    }
}

TEST(ItemRow, FluctuationRateIsAFullPrecisionQuotient) {
    const ItemRowResult result = calc_item_row(row("1", "3", "3", "4"));
    EXPECT_EQ(result.fluctuation_rate_d.to_string(), "0.3333333333333333333333333333");
    // a = b < c: e = a x d, carried at full precision, not rounded to won.
    EXPECT_EQ(result.unit_price_change_e.to_string(), "0.9999999999999999999999999999");
}

TEST(ItemRow, ZeroBidPriceIsRejected) {
    EXPECT_EQ(invalid_argument_message([] { (void)calc_item_row(row("1", "100", "0", "110")); }), ZERO_BID_MESSAGE);
    EXPECT_EQ(invalid_argument_message([] { (void)calc_item_amount_change(row("1", "100", "0", "110")); }),
              ZERO_BID_MESSAGE);
    EXPECT_EQ(invalid_argument_message([] { (void)calc_unit_price_change(D("100"), D("0"), D("110")); }),
              ZERO_BID_MESSAGE);
}

// Prices near the top of the range, a = c = 2b: e = a x d = a fits, and so does e x a tiny quantity,
// but f = a + e does not. The row fails whether the whole row or only its amount change is asked for.
TEST(ItemRow, AnAdjustedPriceBeyondTheRangeFailsTheAmountChangeToo) {
    const ItemRow huge = row("1E-999990", "6E+999999", "3E+999999", "6E+999999");
    EXPECT_THROW((void)calc_item_row(huge), DecimalError);
    EXPECT_THROW((void)calc_item_amount_change(huge), DecimalError);
}

TEST(ItemAdjustment, RiseWithIncidentalExpensesAndAdvanceDeduction) {
    const ItemAdjustmentResult result =
        calc_item_adjustment(input_with({row("1", "90", "100", "110"), row("1", "105", "100", "110")}, "0.05", "400"));

    ASSERT_EQ(result.row_results.size(), 2U);
    EXPECT_EQ(result.row_results[0].rule_applied, "기준1");
    EXPECT_EQ(result.row_results[0].unit_price_change_e, D("9"));
    EXPECT_EQ(result.row_results[1].rule_applied, "기준2");
    EXPECT_EQ(result.row_results[1].unit_price_change_e, D("5"));
    EXPECT_EQ(result.base_amount_change, D("14"));
    EXPECT_EQ(result.total_amount_change, D("14.7"));
    EXPECT_EQ(result.adjustment_rate_k.to_string(), "0.0367");  // raw 0.03675, cut toward zero
    EXPECT_EQ(result.adjustment_amount, D("14.68"));            // exact, not whole won
    EXPECT_EQ(result.advance_payment_deduction, D("4.404"));
    EXPECT_EQ(result.final_adjustment_amount, D("10.276"));
    EXPECT_TRUE(result.is_increase);
    EXPECT_TRUE(result.requirement_check.meets_fluctuation_requirement);
    EXPECT_TRUE(result.requirement_check.meets_period_requirement);
    EXPECT_EQ(result.requirement_check.elapsed_days, 152);
}

TEST(ItemAdjustment, FallIsTruncatedTowardZeroAndCarriesNoDeduction) {
    // d = -0.1 on both rows: e = -9 and -5, base change -14, total -14.7.
    const ItemAdjustmentResult result =
        calc_item_adjustment(input_with({row("1", "90", "100", "90"), row("1", "50", "100", "90")}, "0.05", "400"));
    EXPECT_EQ(result.total_amount_change, D("-14.7"));
    EXPECT_EQ(result.adjustment_rate_k.to_string(), "-0.0367");
    EXPECT_EQ(result.adjustment_amount, D("-14.68"));
    EXPECT_EQ(result.advance_payment_deduction, D("0"));
    EXPECT_EQ(result.final_adjustment_amount, D("-14.68"));
    EXPECT_FALSE(result.is_increase);
    EXPECT_TRUE(result.requirement_check.meets_fluctuation_requirement);
}

TEST(ItemAdjustment, RateKAtTheFluctuationThreshold) {
    struct Case {
        const char* c;  // with a = b = 1, quantity 1 and base 1, raw K = c - 1
        const char* k;
        bool meets;
    };
    const Case cases[] = {
        {"1.02999", "0.0299", false},
        {"1.030001", "0.0300", true},
        {"1", "0.0000", false},
        {"0.969999", "-0.0300", true},
    };
    for (const Case& c : cases) {
        const ItemAdjustmentResult result = calc_item_adjustment(input_with({row("1", "1", "1", c.c)}, "0", "1"));
        EXPECT_EQ(result.adjustment_rate_k.to_string(), c.k) << c.c;
        EXPECT_EQ(result.requirement_check.meets_fluctuation_requirement, c.meets) << c.c;
    }
}

TEST(ItemAdjustment, EmptyRowListGivesZero) {
    const ItemAdjustmentResult result = calc_item_adjustment(input_with({}, "0.05", "400"));
    EXPECT_TRUE(result.row_results.empty());
    EXPECT_EQ(result.base_amount_change, D("0"));
    EXPECT_EQ(result.adjustment_rate_k, D("0"));
    EXPECT_EQ(result.adjustment_amount, D("0"));
    EXPECT_EQ(result.final_adjustment_amount, D("0"));
    EXPECT_FALSE(result.is_increase);
    EXPECT_FALSE(result.requirement_check.meets_fluctuation_requirement);
    EXPECT_EQ(result.requirement_check.warnings.size(), 1U);
}

// A competitive contract without a bid date computes as with one, and says last that the contract
// date stood in for the base point; a negotiated contract or a later adjustment has nothing to say.
TEST(ItemAdjustment, WarnsWhenTheContractDateStandsInForTheBidDate) {
    const ItemAdjustmentInput with_bid = input_with({row("1", "90", "100", "110")}, "0.05", "400");
    ItemAdjustmentInput without_bid = with_bid;
    without_bid.bid_date.reset();
    const ItemAdjustmentResult plain = calc_item_adjustment(with_bid);
    const ItemAdjustmentResult warned = calc_item_adjustment(without_bid);
    EXPECT_EQ(warned.final_adjustment_amount, plain.final_adjustment_amount);
    // After the eligibility messages the result already has (K is under 3 % here).
    std::vector<std::string> expected = plain.requirement_check.warnings;
    expected.push_back(
        "입찰일이 입력되지 않아 계약체결일(2024-01-01)을 기준시점으로 하여 기준지수(기준단가)를 적용함: 경쟁입찰 "
        "계약의 기준시점은 입찰일임 (국가를 당사자로 하는 계약에 관한 법률 시행령 제64조제1항)");
    EXPECT_EQ(warned.requirement_check.warnings, expected);

    ItemAdjustmentInput negotiated = without_bid;
    negotiated.contract_kind = ContractKind::NEGOTIATED;
    EXPECT_EQ(calc_item_adjustment(negotiated).requirement_check.warnings, plain.requirement_check.warnings);
    ItemAdjustmentInput second = without_bid;
    second.last_adjustment_date = ymd(2024, 2, 1);
    EXPECT_EQ(calc_item_adjustment(second).requirement_check.warnings, plain.requirement_check.warnings);
}

TEST(ItemAdjustment, FailuresCarryTheirMessages) {
    // Rows are computed first: a zero bid price wins over a zero base.
    EXPECT_EQ(invalid_argument_message([] {
                  (void)calc_item_adjustment(input_with(
                      {row("1", "90", "100", "110"), row("1", "90", "0", "110"), row("1", "1", "0", "1")}, "0", "0"));
              }),
              ZERO_BID_MESSAGE);
    EXPECT_EQ(invalid_argument_message(
                  [] { (void)calc_item_adjustment(input_with({row("1", "90", "100", "110")}, "0", "0")); }),
              "물가변동적용대가는 0이 될 수 없습니다");

    ItemAdjustmentInput no_base_date = input_with({row("1", "90", "100", "110")}, "0", "400");
    no_base_date.adjustment_base_date.reset();
    EXPECT_EQ(invalid_argument_message([&] { (void)calc_item_adjustment(no_base_date); }),
              "계약체결일(또는 직전조정기준일)과 조정기준일이 필요합니다");
}

TEST(ItemAdjustment, RegimeAndForceMajeureReachTheEligibilityCheck) {
    ItemAdjustmentInput input = input_with({row("1", "90", "100", "110")}, "0", "100");
    input.law_mode = LawMode::LOCAL;
    input.last_adjustment_date = ymd(2024, 5, 1);
    EXPECT_FALSE(calc_item_adjustment(input).requirement_check.meets_period_requirement);
    EXPECT_EQ(calc_item_adjustment(input).requirement_check.elapsed_days, 31);
    input.is_disaster_exception = true;
    EXPECT_TRUE(calc_item_adjustment(input).requirement_check.meets_period_requirement);
}

}  // namespace
}  // namespace semir
