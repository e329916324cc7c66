/*
 * Pins down how a service contract's price adjustment is computed, from one job's truncated rate
 * up to the final amount. Job rows pass through calc_personnel_item, whose labour sums feed
 * overhead, technical fee, direct expenses and VAT in calc_service_adjustment;
 * calc_full_service_adjustment puts the tracking step in front, so that only quantities still to
 * be performed enter. A change column and a base column run side by side, and their quotient K,
 * cut to four decimals, scales the base into the adjustment. Comparisons through to_string also
 * fix sign and decimals, while comparisons with D fix the value.
 */
#include "calc_engine/service_contract_adjustment.h"

#include "engine_test_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace semir {
namespace {

using test::D;
using test::invalid_argument_message;
using test::ymd;

// The error texts are compared whole, so rewording one in the engine breaks the tests that use it,
// both for the direct call and for the full chain.
const std::string NO_DATES_MESSAGE = "계약체결일(또는 직전조정기준일)과 조정기준일이 필요합니다";
const std::string ZERO_BASE_MESSAGE =
    "물가변동적용대가(계약내역서 기준 금액 합계)가 0입니다 — 인건비 단가/수량을 확인해주세요";

// Leaves the unit unset, so the item keeps its default, which the tests expect to be "개월". Prices
// come in the order A (contract time), B (contract book), C (adjustment time).
PersonnelItem job(const char* name, const char* quantity, const char* a, const char* b, const char* c) {
    PersonnelItem item;
    item.name = name;
    item.quantity = D(quantity);
    item.contract_time_price = D(a);
    item.contract_book_price = D(b);
    item.adjustment_time_price = D(c);
    return item;
}

// The braces fill PersonnelTracking by position: name, unit, total quantity, prices A, B, C, then
// planned, actual and completed quantity. Reordering the struct's decimal fields would still
// compile but feed figures into the wrong places.
PersonnelTracking tracking(const char* name, const char* total, const char* a, const char* b, const char* c,
                           const char* planned, const char* actual, const char* completed) {
    return PersonnelTracking{name, "개월", D(total), D(a), D(b), D(c), D(planned), D(actual), D(completed)};
}

// A is 200 but B is 100, so a mix-up of the two shows. With c = 220, d = 20 / 200 = 0.1 comes from
// A, while e = 100 x 0.1 = 10 comes from B; dividing by B would give 0.2. Overhead, technical fee
// and VAT rates are left at their defaults.
ServiceAdjustmentInput one_job_input(const char* c) {
    ServiceAdjustmentInput input;
    input.personnel_items = {job("상주기술자(건축)", "2", "200", "100", c)};
    input.direct_expense_items = {{"출장비", D("0.03")}};
    input.advance_payment_rate = D("0.3");
    input.contract_date = ymd(2024, 1, 1);
    input.adjustment_base_date = ymd(2024, 6, 1);
    return input;
}

// Flooring differs from cutting only below zero: -0.825 becomes -1, not 0. The text comparison
// also requires a whole number without decimals, so "-3.0" has to come out as "-3".
TEST(IntFloor, RoundsTowardMinusInfinity) {
    struct Case {
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"-0.825", "-1"}, {"2.999", "2"}, {"-3", "-3"}, {"-3.0", "-3"}, {"0.4", "0"}, {"280710.463", "280710"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_int_floor(D(c.value)).to_string(), c.expected) << c.value;
    }
}

// Each step rounds before the next one uses it, so the order matters: d = (C - A) / A is cut to
// four decimals, e = B x d is floored, and the amount, quantity x e, is floored again. The base,
// quantity x B, is compared without any rounding.
TEST(PersonnelItem, StatutoryTruncations) {
    struct Case {
        PersonnelItem item;
        const char* d;
        const char* e;
        const char* amount_change;
        const char* f;
        const char* base_amount;
    };
    // First row: 281142 / 7106594 = 0.03956 is cut to 0.0395, 7106594 x 0.0395 = 280710.463 is
    // floored to 280710, and 143.5 x 280710 = 40281885. In the "fall" row -0.825 becomes -1 and
    // 1.5 x -1 = -1.5 becomes -2, where the matching rise gives 0 twice. A zero B is accepted,
    // since only A is a divisor.
    const Case cases[] = {
        {job("상주기술자(건설)", "143.5", "7106594", "7106594", "7387736"), "0.0395", "280710", "40281885", "7387304",
         "1019796239.0"},
        {job("상주기술자(전력)", "18.9", "5887892", "6288040", "5966336"), "0.0133", "83630", "1580607", "6371670",
         "118843956.0"},
        // Rise and fall are not symmetric: d is cut toward zero, e and the amount floored.
        {job("rise", "1.5", "300", "250", "301"), "0.0033", "0", "0", "250", "375.0"},
        {job("fall", "1.5", "300", "250", "299"), "-0.0033", "-1", "-2", "249", "375.0"},
        {job("unchanged", "3", "300", "250", "300"), "0.0000", "0", "0", "250", "750"},
        {job("zero book price", "3", "300", "0", "330"), "0.1000", "0", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        const PersonnelItemResult result = calc_personnel_item(c.item);
        // Compared as text because the four decimals belong to the result: an unchanged price has
        // to give "0.0000", not just zero.
        EXPECT_EQ(result.fluctuation_rate_d.to_string(), c.d) << c.item.name;
        EXPECT_EQ(result.unit_price_change_e, D(c.e)) << c.item.name;
        EXPECT_EQ(result.amount_change, D(c.amount_change)) << c.item.name;
        EXPECT_EQ(result.adjusted_price_f, D(c.f)) << c.item.name;
        EXPECT_EQ(result.base_amount, D(c.base_amount)) << c.item.name;
        EXPECT_EQ(result.item.name, c.item.name);
        EXPECT_EQ(result.item.unit, "개월");
    }
}

// A is the divisor of d. The message carries the job's name so that the failing row can be found
// among several.
TEST(PersonnelItem, ZeroContractTimePriceNamesTheJob) {
    EXPECT_EQ(invalid_argument_message([] { (void)calc_personnel_item(job("비상주기술자", "1", "0", "1", "1")); }),
              "'비상주기술자'의 계약체결당시단가(A)는 0이 될 수 없습니다");
}

// The quantity excluded is the largest of planned, actual and completed, not their sum, and the
// remainder is what may still be adjusted. Amounts are priced at B: 10 x 50 = 500 in total, less 4
// x 50 = 200, leaves 300. A and C are 1, so using either of them by mistake would show.
TEST(ApplicablePrice, PerformedQuantityIsExcluded) {
    struct Case {
        PersonnelTracking tracking;
        const char* excluded_quantity;
        const char* applicable_quantity;
        const char* total_amount;
        const char* excluded_amount;
        const char* applicable_amount;
    };
    const Case cases[] = {
        {tracking("actual largest", "10", "1", "50", "1", "3", "4", "2"), "4", "6", "500", "200", "300"},
        {tracking("completed largest", "10", "1", "50", "1", "3", "4", "5.5"), "5.5", "4.5", "500", "275", "225"},
        {tracking("nothing performed", "10", "1", "50", "1", "0", "0", "0"), "0", "10", "500", "0", "500"},
        // Not clamped: more performed than planned overall passes on as a negative quantity.
        {tracking("over-performed", "10", "1", "50", "1", "12", "11", "0"), "12", "-2", "500", "600", "-100"},
    };
    for (const Case& c : cases) {
        const ApplicablePriceResult result = calc_applicable_price(c.tracking);
        EXPECT_EQ(result.excluded_quantity, D(c.excluded_quantity)) << c.tracking.name;
        EXPECT_EQ(result.applicable_quantity, D(c.applicable_quantity)) << c.tracking.name;
        EXPECT_EQ(result.total_amount, D(c.total_amount)) << c.tracking.name;
        EXPECT_EQ(result.excluded_amount, D(c.excluded_amount)) << c.tracking.name;
        EXPECT_EQ(result.applicable_amount, D(c.applicable_amount)) << c.tracking.name;
        EXPECT_EQ(result.tracking.name, c.tracking.name);

        // The conversion has to use the same applicable quantity as calc_applicable_price,
        // including a negative one, and pass the three prices on unchanged. Otherwise the tracking
        // table and the adjustment would disagree.
        const PersonnelItem item = tracking_to_personnel_item(c.tracking);
        EXPECT_EQ(item.name, c.tracking.name);
        EXPECT_EQ(item.unit, "개월");
        EXPECT_EQ(item.quantity, D(c.applicable_quantity));
        EXPECT_EQ(item.contract_time_price, c.tracking.contract_time_price);
        EXPECT_EQ(item.contract_book_price, c.tracking.contract_book_price);
        EXPECT_EQ(item.adjustment_time_price, c.tracking.adjustment_time_price);
    }
}

// Both columns take the same steps, each floored before it feeds the next. The comparisons below
// follow that order, so the first one to fail points at the step that went wrong.
TEST(ServiceAdjustment, RiseCarriesBothColumnsThroughTheCostBuildUp) {
    const ServiceAdjustmentResult result = calc_service_adjustment(one_job_input("220"));
    ASSERT_EQ(result.personnel_results.size(), 1U);
    EXPECT_EQ(result.direct_labor_cost_amount_change, D("20"));
    EXPECT_EQ(result.direct_labor_cost_base, D("200"));
    // 20 x 0.749 = 14.98 and 200 x 0.749 = 149.8, both floored.
    EXPECT_EQ(result.overhead_amount_change, D("14"));
    EXPECT_EQ(result.overhead_base, D("149"));
    // The technical fee is taken on labour plus the floored overhead: (20 + 14) x 0.145 = 4.93
    // gives 4, and (200 + 149) x 0.145 = 50.605 gives 50.
    EXPECT_EQ(result.technical_fee_amount_change, D("4"));
    EXPECT_EQ(result.technical_fee_base, D("50"));
    // Direct expenses are a share of labour alone: 20 x 0.03 = 0.6 is floored to 0, and 200 x 0.03
    // = 6. The item stays in the list although its change is zero.
    EXPECT_EQ(result.direct_expense_amount_changes, (std::vector<NamedAmount>{{"출장비", D("0")}}));
    EXPECT_EQ(result.direct_expense_bases, (std::vector<NamedAmount>{{"출장비", D("6")}}));
    EXPECT_EQ(result.subtotal_amount_change, D("38"));
    EXPECT_EQ(result.subtotal_base, D("405"));
    EXPECT_EQ(result.vat_amount_change, D("3"));
    EXPECT_EQ(result.vat_base, D("40"));
    EXPECT_EQ(result.total_amount_change, D("41"));
    EXPECT_EQ(result.applicable_price_base, D("445"));
    // 41 / 445 = 0.09213 is cut to 0.0921. The adjustment is then 445 x 0.0921 = 40.9845, not the
    // total change of 41, and it keeps its decimals, as does the deduction of 30 %.
    EXPECT_EQ(result.adjustment_rate_k.to_string(), "0.0921");
    EXPECT_EQ(result.adjustment_amount, D("40.9845"));
    EXPECT_EQ(result.advance_payment_deduction, D("12.29535"));
    // 40.9845 - 12.29535 = 28.68915 lies below 100,000, so the final amount is cut to zero. The
    // increase flag is still set, so it does not follow from the final amount.
    EXPECT_EQ(result.final_adjustment_amount, D("0"));
    EXPECT_TRUE(result.is_increase);
    EXPECT_TRUE(result.requirement_check.meets_fluctuation_requirement);
}

// Flooring a negative step raises its size, and this carries on: -14.98 gives -15, then (-20 - 15)
// x 0.145 = -5.075 gives -6, -0.6 gives -1 and VAT of -4.2 gives -5. The total is -47 against +41
// for an equal rise.
TEST(ServiceAdjustment, FallFloorsEachColumnAwayFromZero) {
    const ServiceAdjustmentResult result = calc_service_adjustment(one_job_input("180"));
    EXPECT_EQ(result.direct_labor_cost_amount_change, D("-20"));
    EXPECT_EQ(result.overhead_amount_change, D("-15"));
    EXPECT_EQ(result.technical_fee_amount_change, D("-6"));
    EXPECT_EQ(result.direct_expense_amount_changes, (std::vector<NamedAmount>{{"출장비", D("-1")}}));
    EXPECT_EQ(result.subtotal_amount_change, D("-42"));
    EXPECT_EQ(result.vat_amount_change, D("-5"));
    EXPECT_EQ(result.total_amount_change, D("-47"));
    EXPECT_EQ(result.applicable_price_base, D("445"));
    // K is cut toward zero although the amounts before it are floored: -47 / 445 = -0.10562 gives
    // -0.1056, where flooring would give -0.1057.
    EXPECT_EQ(result.adjustment_rate_k.to_string(), "-0.1056");
    EXPECT_EQ(result.advance_payment_deduction, D("0"));
    // Zero, not -0E+5: a result that is zero shows no minus sign anywhere.
    EXPECT_EQ(result.final_adjustment_amount.to_string(), "0E+5");
    EXPECT_FALSE(result.is_increase);
}

// A price that falls by less than a ten-thousandth cuts d to zero; every figure that follows from it
// is a plain zero, so that nothing shows "-0.00%" or "-0원".
TEST(ServiceAdjustment, AFallCutToZeroGivesPlainZeros) {
    // d = -0.001 / 200 = -0.000005, which four decimals cut to zero with a negative sign left to
    // lose.
    const ServiceAdjustmentResult result = calc_service_adjustment(one_job_input("199.999"));
    const PersonnelItemResult& job = result.personnel_results.at(0);
    EXPECT_EQ(job.fluctuation_rate_d.to_string(), "0.0000");
    EXPECT_EQ(job.unit_price_change_e.to_string(), "0");
    EXPECT_EQ(job.amount_change.to_string(), "0");
    EXPECT_EQ(result.adjustment_rate_k.to_string(), "0.0000");
    // The sign is tested on its own because a negative zero equals zero, so a comparison by value
    // would let it through.
    EXPECT_FALSE(result.adjustment_amount.sign_bit());
    EXPECT_FALSE(result.final_adjustment_amount.sign_bit());
}

TEST(ServiceAdjustment, FinalAmountIsCutToWholeHundredThousandsTowardZero) {
    ServiceAdjustmentInput input;
    input.personnel_items = {job("상주기술자(건설)", "143.5", "7106594", "7106594", "7387736"),
                             job("상주기술자(전력)", "18.9", "5887892", "6288040", "5966336")};
    input.advance_payment_rate = D("0.3");
    input.contract_date = ymd(2024, 1, 1);
    input.adjustment_base_date = ymd(2024, 6, 1);
    const ServiceAdjustmentResult rise = calc_service_adjustment(input);
    // 40281885 + 1580607, the floored amounts of the two jobs added without further rounding.
    // Overhead of 31355006, a technical fee of 10616537 and VAT of 8383403 bring it to the total
    // change below.
    EXPECT_EQ(rise.direct_labor_cost_amount_change, D("41862492"));
    EXPECT_EQ(rise.direct_labor_cost_base, D("1138640195.0"));
    EXPECT_EQ(rise.total_amount_change, D("92217438"));
    EXPECT_EQ(rise.applicable_price_base, D("2508271201.0"));
    EXPECT_EQ(rise.adjustment_rate_k.to_string(), "0.0367");
    EXPECT_EQ(rise.adjustment_amount, D("92053553.0767"));
    EXPECT_EQ(rise.advance_payment_deduction, D("27616065.92301"));
    EXPECT_EQ(rise.final_adjustment_amount.to_string(), "6.44E+7");  // 64,437,487.15 won

    // Swapping A and C turns the rise into a fall; its final amount moves up toward zero.
    for (PersonnelItem& item : input.personnel_items) {
        // B stays as it is, so the base column does not change. The fall is still no mirror image
        // of the rise, because d is now divided by the former C: -281142 / 7387736 is cut to
        // -0.0380, not -0.0395.
        std::swap(item.contract_time_price, item.adjustment_time_price);
    }
    const ServiceAdjustmentResult fall = calc_service_adjustment(input);
    EXPECT_EQ(fall.direct_labor_cost_amount_change, D("-40309188"));
    EXPECT_EQ(fall.adjustment_rate_k.to_string(), "-0.0354");
    EXPECT_EQ(fall.adjustment_amount, D("-88792800.5154"));
    EXPECT_EQ(fall.advance_payment_deduction, D("0"));
    // No advance is deducted on a fall, so the adjustment of -88,792,800.5154 is cut directly to
    // -88,700,000.
    EXPECT_EQ(fall.final_adjustment_amount.to_string(), "-8.87E+7");
    EXPECT_FALSE(fall.is_increase);
}

// When several things are wrong, the caller sees one message, and these cases fix which comes
// first: no jobs, then a zero A in row order, then a zero base, then missing dates.
TEST(ServiceAdjustment, FailuresInOrder) {
    EXPECT_EQ(invalid_argument_message([] { (void)calc_service_adjustment(ServiceAdjustmentInput{}); }),
              "최소 1개 이상의 인건비 항목이 필요합니다");

    ServiceAdjustmentInput zero_a = one_job_input("220");
    // The valid job already in front shows that later rows are checked too, and of the two bad
    // ones the first is reported.
    zero_a.personnel_items.push_back(job("첫번째", "1", "0", "100", "1"));
    zero_a.personnel_items.push_back(job("두번째", "1", "0", "100", "1"));
    EXPECT_EQ(invalid_argument_message([&] { (void)calc_service_adjustment(zero_a); }),
              "'첫번째'의 계약체결당시단가(A)는 0이 될 수 없습니다");

    // Every B zero: the zero base is reported before the missing dates.
    ServiceAdjustmentInput zero_base;
    zero_base.personnel_items = {job("상주기술자", "2", "200", "0", "220")};
    EXPECT_EQ(invalid_argument_message([&] { (void)calc_service_adjustment(zero_base); }), ZERO_BASE_MESSAGE);

    ServiceAdjustmentInput no_dates = one_job_input("220");
    no_dates.contract_date.reset();
    EXPECT_EQ(invalid_argument_message([&] { (void)calc_service_adjustment(no_dates); }), NO_DATES_MESSAGE);
}

TEST(ServiceAdjustment, NoDirectExpenseItems) {
    ServiceAdjustmentInput input = one_job_input("220");
    input.direct_expense_items.clear();
    const ServiceAdjustmentResult result = calc_service_adjustment(input);
    EXPECT_TRUE(result.direct_expense_amount_changes.empty());
    EXPECT_TRUE(result.direct_expense_bases.empty());
    EXPECT_EQ(result.subtotal_base, D("399"));  // 200 + 149 + 50
}

// Of 5 units, max(2, 3, 1) = 3 are performed and 2 remain, which is the quantity of one_job_input,
// so the totals can be compared with the rise case above.
TEST(FullServiceAdjustment, RunsTheWholeChainFromJobRows) {
    const std::vector<PersonnelTracking> rows = {
        tracking("상주기술자(건축)", "5", "200", "100", "220", "2", "3", "1"),
    };
    ServiceAdjustmentOptions options;
    options.direct_expense_items = std::vector<DirectExpenseItem>{{"출장비", D("0.03")}};
    options.advance_payment_rate = D("0.3");
    options.law_mode = LawMode::NATIONAL;
    options.contract_date = ymd(2024, 1, 1);
    options.adjustment_base_date = ymd(2024, 3, 1);
    options.is_disaster_exception = true;

    const FullServiceAdjustmentResult full = calc_full_service_adjustment(rows, options);
    ASSERT_EQ(full.tracking_results.size(), 1U);
    EXPECT_EQ(full.tracking_results[0].applicable_quantity, D("2"));
    // The applicable quantity 2 gives the same totals as the one-job case.
    const ServiceAdjustmentResult& result = full.service_result;
    ASSERT_EQ(result.personnel_results.size(), 1U);
    EXPECT_EQ(result.personnel_results[0].item.quantity, D("2"));
    EXPECT_EQ(result.applicable_price_base, D("445"));
    EXPECT_EQ(result.total_amount_change, D("41"));
    EXPECT_EQ(result.advance_payment_deduction, D("12.29535"));
    EXPECT_TRUE(result.requirement_check.meets_period_requirement);  // 60 days, lifted by force majeure
    EXPECT_EQ(result.requirement_check.elapsed_days, 60);
    // The rates were not set in the options. The result has to report the ones really used, so
    // that a caller can show them beside the amounts.
    EXPECT_EQ(full.overhead_rate, D("0.749"));
    EXPECT_EQ(full.technical_fee_rate, D("0.145"));
    EXPECT_EQ(full.vat_rate, D("0.1"));
    EXPECT_EQ(full.advance_payment_rate, D("0.3"));
    ASSERT_EQ(full.direct_expense_items.size(), 1U);
    EXPECT_EQ(full.direct_expense_items[0].name, "출장비");
}

// Covers what the options fill in when left out, and that errors of the inner calculation reach
// the caller of the full chain with their text unchanged.
TEST(FullServiceAdjustment, DefaultsAndFailures) {
    const std::vector<PersonnelTracking> rows = {
        tracking("상주기술자(건축)", "2", "200", "100", "220", "0", "0", "0"),
    };
    // Only the job rows: defaults apply, and without dates the eligibility check fails.
    EXPECT_EQ(invalid_argument_message([&] { (void)calc_full_service_adjustment(rows); }), NO_DATES_MESSAGE);

    // Both dates are set here so that the later failures cannot be mistaken for the missing-dates
    // error.
    ServiceAdjustmentOptions dated;
    dated.contract_date = ymd(2024, 1, 1);
    dated.adjustment_base_date = ymd(2024, 6, 1);
    const FullServiceAdjustmentResult full = calc_full_service_adjustment(rows, dated);
    EXPECT_EQ(full.overhead_rate, D("0.749"));
    EXPECT_EQ(full.technical_fee_rate, D("0.145"));
    EXPECT_EQ(full.vat_rate, D("0.1"));
    EXPECT_EQ(full.advance_payment_rate, D("0"));
    EXPECT_TRUE(full.direct_expense_items.empty());
    EXPECT_TRUE(full.service_result.direct_expense_bases.empty());
    EXPECT_EQ(full.service_result.applicable_price_base, D("438"));  // 200 + 149 + 50 = 399, VAT 39
    EXPECT_EQ(full.service_result.advance_payment_deduction, D("0"));

    // An empty list passes the tracking step without complaint and gets the same message as a
    // direct call.
    EXPECT_EQ(invalid_argument_message([&] { (void)calc_full_service_adjustment({}, dated); }),
              "최소 1개 이상의 인건비 항목이 필요합니다");
    EXPECT_EQ(invalid_argument_message([&] {
                  (void)calc_full_service_adjustment({tracking("감리원", "2", "0", "100", "220", "0", "0", "0")},
                                                     dated);
              }),
              "'감리원'의 계약체결당시단가(A)는 0이 될 수 없습니다");
    // Every job already performed in full leaves a zero base.
    EXPECT_EQ(invalid_argument_message([&] {
                  (void)calc_full_service_adjustment({tracking("감리원", "2", "200", "100", "220", "2", "0", "0")},
                                                     dated);
              }),
              ZERO_BASE_MESSAGE);
}

}  // namespace
}  // namespace semir
