/*
 * Pins down the adjustment of single materials, in which each material has to qualify on its own
 * before it counts. A material needs a large enough share of the works cost T and a large enough
 * price movement d = (c - b) / b, whose threshold depends on the law mode. The changes of those
 * that qualify are summed, raised by the overhead rate and cut to the won, and a rise then loses
 * the advance payment share. The rebar and works builders give the common case, and tests vary law
 * mode, share, price, dates or a divisor.
 */
#include "calc_engine/single_item_adjustment.h"

#include "engine_test_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace semir {
namespace {

using test::D;
using test::invalid_argument_message;
using test::ymd;

// The rebar of the worked example: a = 880,000, b = 900,000, 210.3 t still to be built in.
SingleItemMaterial rebar(const char* share_amount, const char* c) {
    // Filled by position: after name, specification and unit come the remaining quantity, the
    // amount that decides the share, then the prices a, b and c. Six decimals in a row mean that a
    // swapped pair would still compile.
    return SingleItemMaterial{"철근", "SD400 D13", "톤", D("210.3"), D(share_amount), D("880000"), D("900000"), D(c)};
}

// The dates lie 152 days apart, so the period requirement raises no warning unless a test moves
// them.
SingleItemInput works(LawMode law_mode, std::vector<SingleItemMaterial> materials) {
    SingleItemInput input;
    input.materials = std::move(materials);
    input.works_cost_total = D("7000000000");
    input.overhead_rate = D("0.123");
    input.advance_payment_rate = D("0.3");
    input.law_mode = law_mode;
    input.contract_date = ymd(2024, 1, 1);
    input.adjustment_base_date = ymd(2024, 6, 1);
    return input;
}

// Pairs of rows sit on both sides of a limit, so turning "at least" into "more than", or the
// reverse, fails a row.
TEST(SingleItem, EligibilityFollowsEachRegimesThresholds) {
    struct Case {
        LawMode law;
        const char* share_amount;  // of T = 7,000,000,000; the threshold 1000분의 5 is 35,000,000
        const char* c;             // b = 900,000
        bool eligible;
        const char* e;
        const char* reason_start;
    };
    constexpr LawMode N = LawMode::NATIONAL;
    constexpr LawMode L = LawMode::LOCAL;
    // While a stays below both b and c, or the price falls, e = a x d: for c = 1,008,000, d = 0.12
    // and e = 880,000 x 0.12 = 105,600. The percentage in the reason is cut, not rounded: 989,999
    // gives 9.9999 %, shown as 9.99 %, so a failed row does not read as if it had reached 10 %.
    const Case cases[] = {
        // The worked example, +21 %: both regimes.
        {N, "210000000", "1089000", true, "184800", "조정 대상"},
        {L, "210000000", "1089000", true, "184800", "조정 대상"},
        // +12 %: only the local 10 % since 2025-07-08; the national rate is still 15 %.
        {N, "210000000", "1008000", false, "0", "등락률 미달: 12.00% (15.00% 이상 필요)"},
        {L, "210000000", "1008000", true, "105600", "조정 대상"},
        // Each rate is "이상": exactly at it qualifies, a won below does not.
        {L, "210000000", "990000", true, "88000", "조정 대상"},
        {L, "210000000", "989999", false, "0", "등락률 미달: 9.99% (10.00% 이상 필요)"},
        {N, "210000000", "1035000", true, "132000", "조정 대상"},
        {N, "210000000", "1034999", false, "0", "등락률 미달"},
        // The share is "초과": exactly 1000분의 5 does not qualify, a won more does.
        {L, "35000000", "1089000", false, "0", "비중 미달: 0.50% (0.50% 초과 필요)"},
        {L, "35000001", "1089000", true, "184800", "조정 대상"},
        // A share too small, however far the price moved.
        {N, "30000000", "1089000", false, "0", "비중 미달"},
        // A fall of 10 % is adjusted downwards, proportionally.
        {L, "210000000", "810000", true, "-88000", "조정 대상"},
        {N, "210000000", "810000", false, "0", "등락률 미달: -10.00%"},
    };
    for (const Case& c : cases) {
        const SingleItemResult result = calc_single_item_adjustment(works(c.law, {rebar(c.share_amount, c.c)}));
        const SingleItemMaterialResult& material = result.materials.at(0);
        SCOPED_TRACE(std::string(law_mode_value(c.law)) + " M=" + c.share_amount + " c=" + c.c);
        EXPECT_EQ(material.eligible, c.eligible);
        EXPECT_EQ(material.unit_price_change, D(c.e));
        // The material's own amount is quantity x e without rounding or overhead, which come in
        // later on the total. For a material that does not qualify, e is zero and so is the
        // amount.
        EXPECT_EQ(material.amount_change, D(c.e) * D("210.3"));
        EXPECT_TRUE(material.reason.starts_with(c.reason_start)) << material.reason;
    }
}

TEST(SingleItem, WorkedExampleTotalsCutToTheWon) {
    for (const LawMode law : {LawMode::NATIONAL, LawMode::LOCAL}) {
        const SingleItemResult result = calc_single_item_adjustment(works(law, {rebar("210000000", "1089000")}));
        const SingleItemMaterialResult& material = result.materials.at(0);
        EXPECT_EQ(material.share_rate, D("0.03"));
        EXPECT_EQ(material.fluctuation_rate, D("0.21"));
        EXPECT_EQ(material.rule_applied, "기준1");
        // 210.3 x 184,800 x 1.123 = 43,643,643.12; x 0.3 = 13,093,092.9.
        EXPECT_EQ(result.adjustment_amount.to_plain_string(), "43643643");
        EXPECT_EQ(result.advance_payment_deduction.to_plain_string(), "13093092");
        // The final amount is the difference of the two figures already cut: 43,643,643 -
        // 13,093,092 = 30,550,551. Subtracting first and cutting afterwards would give 30,550,550.
        EXPECT_EQ(result.final_adjustment_amount.to_plain_string(), "30550551");
        EXPECT_TRUE(result.is_increase);
        EXPECT_TRUE(result.warnings.empty());
    }
}

// The second material rose by 21 %, but its share is 1,000,000 / 7,000,000,000, about 0.014 %.
// Counting it would outweigh the fall and turn the result into an increase. Cutting toward zero
// gives -20,782,687, where flooring would give -20,782,688.
TEST(SingleItem, OnlyEligibleMaterialsCountAndAFallDeductsNothing) {
    // The fall is eligible, the second material too small: only the fall is summed, cut toward zero.
    const SingleItemResult result =
        calc_single_item_adjustment(works(LawMode::LOCAL, {rebar("210000000", "810000"), rebar("1000000", "1089000")}));
    ASSERT_EQ(result.materials.size(), 2u);
    EXPECT_FALSE(result.materials[1].eligible);
    // 210.3 x -88,000 x 1.123 = -20,782,687.2
    EXPECT_EQ(result.adjustment_amount.to_plain_string(), "-20782687");
    EXPECT_EQ(result.advance_payment_deduction.to_plain_string(), "0");
    EXPECT_EQ(result.final_adjustment_amount.to_plain_string(), "-20782687");
    EXPECT_FALSE(result.is_increase);
}

// An unmet requirement here gives a warning and a zero amount, not an exception. The exact count
// of two shows that no warning about a 3 % rate is added, and the period warning has to come
// first.
TEST(SingleItem, WarnsOfThePeriodAndOfNoEligibleMaterialButNeverOfThreePercent) {
    SingleItemInput input = works(LawMode::NATIONAL, {rebar("210000000", "1008000")});
    input.adjustment_base_date = ymd(2024, 3, 1);  // 60 days after the contract
    const SingleItemResult result = calc_single_item_adjustment(input);
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_TRUE(result.warnings[0].starts_with("기간요건 미충족")) << result.warnings[0];
    EXPECT_TRUE(result.warnings[1].starts_with("단품조정 대상 자재가 없습니다")) << result.warnings[1];
    EXPECT_EQ(result.adjustment_amount.to_plain_string(), "0");

    // Two changes clear one warning each: the exception lifts the period requirement, and under
    // the local rate of 10 % the rise of 12 % qualifies.
    input.is_disaster_exception = true;
    input.law_mode = LawMode::LOCAL;
    EXPECT_TRUE(calc_single_item_adjustment(input).warnings.empty());
}

// T divides the share and b divides the price movement. A zero in either is refused with a message
// naming the field, since neither test could be decided without it.
TEST(SingleItem, RefusesWhatCannotBeDividedBy) {
    SingleItemInput no_total = works(LawMode::LOCAL, {rebar("210000000", "1089000")});
    no_total.works_cost_total = D("0");
    EXPECT_EQ(invalid_argument_message([&] { (void)calc_single_item_adjustment(no_total); }),
              "재료비·노무비·경비 합계(T)는 0이 될 수 없습니다 (자재 비중 계산 분모)");
    SingleItemMaterial free_at_bid = rebar("210000000", "1089000");
    free_at_bid.bid_unit_price = D("0");
    EXPECT_EQ(
        invalid_argument_message([&] { (void)calc_single_item_adjustment(works(LawMode::LOCAL, {free_at_bid})); }),
        "입찰시단가(b)는 0이 될 수 없습니다 (등락율 계산 분모)");
}

}  // namespace
}  // namespace semir
