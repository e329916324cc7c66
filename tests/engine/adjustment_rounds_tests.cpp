/*
 * Works through contract price adjustments with round figures that can be checked by hand.
 * Progress records and two dates give the applicable amount, which the first test passes on to the
 * index method to reach a final adjustment. The item tests run several rounds, each starting from
 * rows carried over from the results of the round before, with the new prices filled in by the
 * test. The last test covers the conditions a later round must meet against the previous one.
 * Refusals are checked by their full message, since that is what tells one rule from another.
 */
#include "calc_engine/adjustment_rounds.h"

#include "calc_engine/applicable_amount.h"
#include "calc_engine/index_adjustment.h"
#include "calc_engine/law_rules.h"
#include "engine_test_helpers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace semir {
namespace {

using test::D;
using test::invalid_argument_message;
using test::ymd;

// Shared starting point, returned by value so that each test can change its own copy. The work is
// 500,000,000 behind plan: 4,000,000,000 planned by 04-30 against 3,500,000,000 done.
ProgressRecords issue_progress() {
    ProgressRecords records;
    records.contract_amount = D("10000000000");
    // Planned amounts are running totals, not monthly shares. For a base date of 05-01 the 04-30
    // point alone gives 4,000,000,000; the points are not added up.
    records.planned = {
        {ymd(2024, 3, 31), D("2500000000")}, {ymd(2024, 4, 30), D("4000000000")}, {ymd(2024, 5, 31), D("5000000000")}};
    records.actual_at_base_date = D("3500000000");
    // The last field marks a 개산급 payment; false makes it an ordinary one, which can reduce the
    // applicable amount.
    records.payments = {{ymd(2024, 5, 10), D("500000000"), false}};
    return records;
}

// The index engine with K = 0.0426 on the applicable amount, advance rate 0.3.
IndexAdjustmentResult index_round_on(const Decimal& applicable_amount) {
    // Only the applicable amount varies between calls, so the rate stays the same whatever amount
    // is passed in.
    IndexAdjustmentInput input;
    // The single entry makes up the whole net cost of 1000, so K is simply its index change:
    // 104.26 / 100 - 1 = 0.0426.
    input.entries = {{CostCategory::A, D("1000"), D("100"), D("104.26")}};
    input.net_construction_cost = D("1000");
    input.applicable_price_base = applicable_amount;
    input.advance_payment_rate = D("0.3");
    input.contract_date = ymd(2023, 12, 1);
    input.adjustment_base_date = ymd(2024, 5, 1);
    return calc_index_adjustment(input);
}

TEST(ApplicableAmount, WorkedExampleOnScheduleFeedsTheIndexMethod) {
    // On schedule (planned = actual = 4,000,000,000), 500,000,000 paid before the claim is settled.
    ProgressRecords records = issue_progress();
    // Raises the actual progress to the planned level, so there is no late work for the payment to
    // cover. It is then left out in full: 10,000,000,000 - 4,000,000,000 - 500,000,000 =
    // 5,500,000,000.
    records.actual_at_base_date = D("4000000000");
    const ApplicableAmountResult amount = calc_applicable_amount(records, ymd(2024, 5, 1), ymd(2024, 5, 20));
    EXPECT_EQ(amount.planned_at_base_date, D("4000000000"));
    EXPECT_EQ(amount.excluded_progress, D("4000000000"));
    EXPECT_EQ(amount.settled_payments, D("500000000"));
    EXPECT_EQ(amount.applicable_amount, D("5500000000"));

    // By hand: 5,500,000,000 x 0.0426 = 234,300,000. The advance payment share is 0.3 of that,
    // 70,290,000, and taking it off leaves 164,010,000.
    const IndexAdjustmentResult result = index_round_on(amount.applicable_amount);
    EXPECT_EQ(result.adjustment_rate_k, D("0.0426"));
    EXPECT_EQ(result.adjustment_amount, D("234300000"));
    EXPECT_EQ(result.advance_payment_deduction, D("70290000"));
    EXPECT_EQ(result.final_adjustment_amount, D("164010000"));
}

TEST(ApplicableAmount, LateWorkPaidAfterTheBaseDateIsLeftOutOnce) {
    // Planned 4,000,000,000 but done 3,500,000,000: the 500,000,000 paid on 05-10 pays the late work
    // the schedule already left out, so nothing more is left out.
    const ApplicableAmountResult amount = calc_applicable_amount(issue_progress(), ymd(2024, 5, 1), ymd(2024, 5, 20));
    // Done plus paid is 3,500,000,000 + 500,000,000 = 4,000,000,000, which just reaches the
    // planned amount. Nothing goes beyond it, so 10,000,000,000 - 4,000,000,000 = 6,000,000,000
    // remains.
    EXPECT_EQ(amount.excluded_progress, D("4000000000"));
    EXPECT_EQ(amount.settled_payments, D("500000000"));
    EXPECT_EQ(amount.settled_beyond_excluded, D("0"));
    EXPECT_EQ(amount.applicable_amount, D("6000000000"));
}

// Every case starts from the same records, 3,500,000,000 done, and replaces only the delay flag,
// the payments and the two dates. A differing result can thus be put down to the rule the case
// names.
TEST(ApplicableAmount, EachRuleOfTheRecords) {
    struct Case {
        const char* name;
        bool owner_delay;
        std::vector<ProgressPayment> payments;
        Date base_date;
        Date claim_date;
        const char* applicable;
    };
    // With an owner's delay the plan plays no part: 10,000,000,000 - 3,500,000,000 =
    // 6,500,000,000, less any settled payment. Without it, the payment of 800,000,000 brings done
    // plus paid to 4,300,000,000, which is 300,000,000 past the plan, hence 5,700,000,000. A
    // planned point on the base date itself counts, so 05-31 leaves out 5,000,000,000.
    const std::vector<Case> cases = {
        // Owner's delay: only the work done is left out, and the payment on top of it.
        {"owner's delay",
         true,
         {{ymd(2024, 5, 10), D("500000000"), false}},
         ymd(2024, 5, 1),
         ymd(2024, 5, 20),
         "6000000000"},
        {"owner's delay, no payment", true, {}, ymd(2024, 5, 1), ymd(2024, 5, 20), "6500000000"},
        // A payment made as 개산급 stays within the applicable amount.
        {"개산급", false, {{ymd(2024, 5, 10), D("900000000"), true}}, ymd(2024, 5, 1), ymd(2024, 5, 20), "6000000000"},
        // Paid after the claim: not settled when the claim was filed.
        {"paid after the claim",
         false,
         {{ymd(2024, 5, 25), D("900000000"), false}},
         ymd(2024, 5, 1),
         ymd(2024, 5, 20),
         "6000000000"},
        // Paid on or before the base date: work before it, counted in the actual progress already.
        {"paid before the base date",
         false,
         {{ymd(2024, 4, 20), D("900000000"), false}},
         ymd(2024, 5, 1),
         ymd(2024, 5, 20),
         "6000000000"},
        // Payments beyond the late work: the part past 4,000,000,000 is left out as well.
        {"paid beyond the plan",
         false,
         {{ymd(2024, 5, 10), D("800000000"), false}},
         ymd(2024, 5, 1),
         ymd(2024, 5, 20),
         "5700000000"},
        // The planned point of 05-31 lies after a base date of 05-30: the 04-30 point counts.
        {"planned point after the base date", false, {}, ymd(2024, 5, 30), ymd(2024, 6, 10), "6000000000"},
        {"base date on a planned point", false, {}, ymd(2024, 5, 31), ymd(2024, 6, 10), "5000000000"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so payments and flags do not carry over to the next one.
        ProgressRecords records = issue_progress();
        records.owner_delay = c.owner_delay;
        records.payments = c.payments;
        EXPECT_EQ(calc_applicable_amount(records, c.base_date, c.claim_date).applicable_amount, D(c.applicable))
            << c.name;
    }
}

// The first claim is a single day before the base date, the closest date that must be refused.
// Both messages are compared in full, including the dates and the digit grouping of the amounts.
TEST(ApplicableAmount, RefusesAClaimBeforeTheBaseDateAndMoreProgressThanTheContract) {
    EXPECT_EQ(invalid_argument_message(
                  [] { (void)calc_applicable_amount(issue_progress(), ymd(2024, 5, 1), ymd(2024, 4, 30)); }),
              "조정신청일(2024-04-30)이 조정기준일(2024-05-01)보다 앞설 수 없습니다");
    ProgressRecords records = issue_progress();
    records.actual_at_base_date = D("12000000000");
    // Without payments, the 12,000,000,000 in the message can come from the actual progress alone.
    records.payments.clear();
    EXPECT_EQ(
        invalid_argument_message([&] { (void)calc_applicable_amount(records, ymd(2024, 5, 1), ymd(2024, 5, 20)); }),
        "제외할 기성(12,000,000,000원)이 계약금액(10,000,000,000원)보다 커서 물가변동적용대가를 구할 수 없습니다");
}

// Fixes everything except the rows and the base date. Incidental expenses are set to zero so that
// amounts follow from quantity times price change with no surcharge. The rows are taken by value,
// so a caller's own list stays as it was.
ItemAdjustmentInput item_round(std::vector<ItemRow> rows, Date base_date) {
    ItemAdjustmentInput input;
    input.rows = std::move(rows);
    input.incidental_expense_rate = D("0");
    input.applicable_price_base = D("100000");
    input.advance_payment_rate = D("0.3");
    input.contract_date = ymd(2023, 12, 1);
    input.adjustment_base_date = base_date;
    return input;
}

TEST(AdjustmentRounds, SecondItemRoundStartsFromTheFirstRoundsPrices) {
    // The row holds quantity, contract price, bid price and price at the base date. By hand: d =
    // (110 - 100) / 100 = 0.1, e = 90 x 0.1 = 9, f = 90 + 9 = 99.
    const ItemAdjustmentResult first =
        calc_item_adjustment(item_round({ItemRow{"레미콘", D("600"), D("90"), D("100"), D("110")}}, ymd(2024, 6, 1)));
    EXPECT_EQ(first.row_results[0].adjusted_unit_price_f, D("99"));

    // Carrying moves each price one step on: the adjusted price becomes the contract price, and
    // the last price at the base date becomes the bid price. The quantity stays at 600, as no
    // finished work is given.
    std::vector<ItemRow> carried = carry_item_rows(first.row_results);
    EXPECT_EQ(carried[0].contract_unit_price, D("99"));
    EXPECT_EQ(carried[0].bid_unit_price, D("110"));
    EXPECT_EQ(carried[0].adjustment_unit_price, D("110"));  // to be given at the new base date
    // Must be set before the next calculation; the carried value equals the new bid price and
    // would give a rate of zero. With 121, d = 11 / 110 = 0.1, e = 99 x 0.1 = 9.9, and the amount
    // is 9.9 x 600 = 5940.
    carried[0].adjustment_unit_price = D("121");
    const ItemAdjustmentResult second = calc_item_adjustment(item_round(carried, ymd(2024, 10, 1)));
    const ItemRowResult& row = second.row_results[0];
    EXPECT_EQ(row.fluctuation_rate_d, D("0.1"));
    EXPECT_EQ(row.unit_price_change_e, D("9.9"));
    EXPECT_EQ(row.adjusted_unit_price_f, D("108.9"));
    EXPECT_EQ(row.amount_change, D("5940"));
}

// Carried rows and rows typed by hand go through the same calculation, so comparing the two checks
// the carrying alone. The fixed numbers at the end check the calculation as well.
TEST(AdjustmentRounds, ThreeItemRoundsMatchEachRoundWorkedByHand) {
    // Round by round by hand: the rows of each round typed as the user would after the last one.
    const std::vector<ItemRow> first_rows = {ItemRow{"철근", D("100"), D("900"), D("1000"), D("1100")},
                                             ItemRow{"시멘트", D("50"), D("1050"), D("1000"), D("1100")}};
    // 시멘트 starts with a contract price of 1050 above its bid price of 1000. It ends at 1100, the
    // new price, and not at 1050 x 1.1 = 1155, which is why the second round by hand starts from
    // 1100.
    const ItemAdjustmentResult first = calc_item_adjustment(item_round(first_rows, ymd(2024, 6, 1)));

    // The second argument is the quantity finished since the last round, matched to the rows by
    // position: 100 - 30 = 70 and 50 - 10 = 40.
    std::vector<ItemRow> second_rows = carry_item_rows(first.row_results, {D("30"), D("10")});
    second_rows[0].adjustment_unit_price = D("1210");
    second_rows[1].adjustment_unit_price = D("1320");
    const ItemAdjustmentResult second = calc_item_adjustment(item_round(second_rows, ymd(2024, 9, 1)));
    const std::vector<ItemRow> second_by_hand = {ItemRow{"철근", D("70"), D("990"), D("1100"), D("1210")},
                                                 ItemRow{"시멘트", D("40"), D("1100"), D("1100"), D("1320")}};
    const ItemAdjustmentResult second_expected = calc_item_adjustment(item_round(second_by_hand, ymd(2024, 9, 1)));

    // Quantities fall again, to 70 - 20 = 50 and 40 - 40 = 0. A row that is used up stays in the
    // list with zero, so positions still match.
    std::vector<ItemRow> third_rows = carry_item_rows(second.row_results, {D("20"), D("40")});
    third_rows[0].adjustment_unit_price = D("1331");
    third_rows[1].adjustment_unit_price = D("1100");
    const ItemAdjustmentResult third = calc_item_adjustment(item_round(third_rows, ymd(2024, 12, 1)));
    // Round 2 by hand: 철근 d 0.1, e = 990 x 0.1 = 99, f 1089; 시멘트 d 0.2, a = b: e = 1100 x 0.2 = 220, f 1320.
    const std::vector<ItemRow> third_by_hand = {ItemRow{"철근", D("50"), D("1089"), D("1210"), D("1331")},
                                                ItemRow{"시멘트", D("0"), D("1320"), D("1320"), D("1100")}};
    const ItemAdjustmentResult third_expected = calc_item_adjustment(item_round(third_by_hand, ymd(2024, 12, 1)));

    // Pairs of pointers avoid copying the results. The contract price is compared too, so a wrong
    // carry shows at its source and not only in the totals.
    for (const auto& [got, expected] : {std::pair{&second, &second_expected}, std::pair{&third, &third_expected}}) {
        // Fatal on purpose, because the loop below indexes both lists by the length of the first.
        ASSERT_EQ(got->row_results.size(), expected->row_results.size());
        for (std::size_t i = 0; i < got->row_results.size(); ++i) {
            EXPECT_EQ(got->row_results[i].row.contract_unit_price, expected->row_results[i].row.contract_unit_price);
            EXPECT_EQ(got->row_results[i].adjusted_unit_price_f, expected->row_results[i].adjusted_unit_price_f);
            EXPECT_EQ(got->row_results[i].amount_change, expected->row_results[i].amount_change);
        }
        EXPECT_EQ(got->adjustment_rate_k, expected->adjustment_rate_k);
        EXPECT_EQ(got->adjustment_amount, expected->adjustment_amount);
    }
    // Round 3 by hand: d = (1331 - 1210) / 1210 = 0.1, e = 1089 x 0.1 = 108.9, f = 1197.9.
    EXPECT_EQ(third.row_results[0].adjusted_unit_price_f, D("1197.9"));
    EXPECT_EQ(third.base_amount_change, D("5445"));  // 108.9 x 50, and 시멘트 has nothing left
}

// Each case is held against the same first round, and an empty message stands for a round that is
// accepted.
TEST(AdjustmentRounds, ChecksBetweenRounds) {
    const LawRule& rule = get_law_rule(LawMode::NATIONAL);
    // Base date, claim date and method of the previous round. Later rounds may leave the claim
    // date open with nullopt, which skips the check of claim against base date.
    const RoundTerms first{ymd(2024, 6, 1), ymd(2024, 6, 10), RoundMethod::ITEM};
    struct Case {
        const char* name;
        RoundTerms round;
        bool disaster;
        std::string message;
    };
    // Days are counted from base date to base date: 06-01 to 08-30 is 29 + 31 + 30 = 90 and
    // passes, one day less is refused. The cases on claim date and method use 10-01, 122 days on,
    // so the waiting period cannot be what refuses them. ITEM and SINGLE_ITEM count as the same
    // method here, INDEX does not.
    const std::vector<Case> cases = {
        {"90 days later", {ymd(2024, 8, 30), std::nullopt, RoundMethod::ITEM}, false, ""},
        {"89 days later",
         {ymd(2024, 8, 29), std::nullopt, RoundMethod::ITEM},
         false,
         "직전 조정기준일(2024-06-01)로부터 89일 경과: 직전 조정기준일부터 90일 이내에는 다시 조정할 수 없습니다 "
         "(천재지변 등 불가항력 사유가 아니면)"},
        {"within 90 days under the exception", {ymd(2024, 7, 1), std::nullopt, RoundMethod::ITEM}, true, ""},
        {"claim before the base date",
         {ymd(2024, 10, 1), ymd(2024, 9, 30), RoundMethod::ITEM},
         false,
         "조정신청일(2024-09-30)이 조정기준일(2024-10-01)보다 앞설 수 없습니다"},
        {"index after item",
         {ymd(2024, 10, 1), std::nullopt, RoundMethod::INDEX},
         false,
         "한 계약은 같은 방법으로 조정합니다: 이전 회차가 품목조정률 방법이라 지수조정률 방법으로 조정할 수 없습니다"},
        {"single item beside item", {ymd(2024, 10, 1), std::nullopt, RoundMethod::SINGLE_ITEM}, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(invalid_argument_message([&] { check_round(first, c.round, rule, c.disaster); }), c.message)
            << c.name;
    }
}

}  // namespace
}  // namespace semir
