// A contract adjusted more than once: the rounds of a version-2 case file, an earlier file read as a
// case of one round, and the rounds computed in order.

#include "case/case_rounds.h"
#include "case/case_file.h"
#include "case/round_calculation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace semir;

// Two index rounds; the second takes its applicable price base from its progress records.
const std::string TWO_ROUNDS = R"({
  "format_version": 2,
  "context": {"project_name": "○○ 도로공사", "law_mode": "국가계약법", "contract_kind": "수의계약",
              "contract_date": "2023-12-01", "contract_amount": "10000000000",
              "last_adjustment_date": null, "advance_payment_rate": "0.3"},
  "rounds": [
    {"adjustment_base_date": "2024-05-01", "claim_date": "2024-05-20",
     "index": {"net_construction_cost": "1000", "applicable_price_base": "6000000000",
               "entries": [{"category": "A", "amount": "1000", "base_index": "100", "compare_index": "104.26"}]}},
    {"adjustment_base_date": "2024-09-01", "claim_date": "2024-09-10",
     "index": {"net_construction_cost": "1000",
               "entries": [{"category": "A", "amount": "1000", "base_index": "104.26", "compare_index": "109"}]},
     "progress": {"planned": [{"date": "2024-08-31", "amount": "7000000000"}], "actual_at_base_date": "7000000000",
                  "payments": [{"date": "2024-09-05", "amount": "100000000", "provisional": false},
                               {"date": "2024-09-06", "amount": "900000000", "provisional": true}],
                  "owner_delay": false}}
  ]
})";

// A parsed case keeps its last round in its own fields and the rounds before it in earlier_rounds,
// so two rounds in the file leave one entry there.
TEST(CaseRounds, VersionTwoFileHoldsEachRoundAndSavesBackTheSame) {
    const AdjustmentCase adjustment = parse_case_text(TWO_ROUNDS);
    // The screen shows the last round, counted from the first round's base date.
    EXPECT_EQ(adjustment.context.adjustment_base_date, "2024-09-01");
    // The file's context says null here; this date is filled in from the first round's
    // adjustment_base_date while parsing.
    EXPECT_EQ(adjustment.context.last_adjustment_date, "2024-05-01");
    EXPECT_EQ(adjustment.claim_date, "2024-09-10");
    ASSERT_TRUE(adjustment.progress);
    // Both payments are kept, the provisional one included; leaving payments out is a matter for
    // the calculation.
    EXPECT_EQ(adjustment.progress->payments.size(), 2u);
    ASSERT_EQ(adjustment.earlier_rounds.size(), 1u);
    EXPECT_EQ(adjustment.earlier_rounds[0].adjustment_base_date, "2024-05-01");
    // The null in the file's context belongs to the first round, where it is held as an empty
    // string.
    EXPECT_EQ(adjustment.earlier_rounds[0].last_adjustment_date, "");

    const std::string written = case_file_text(adjustment);
    // rfind with position 0 can match only at the start, so this is a prefix test that also pins
    // the key order and the two-space indent.
    EXPECT_EQ(written.rfind("{\n  \"format_version\": 2,\n  \"context\": {", 0), 0u) << written;
    // The date derived for the last round must not leak into the file: the context gets back the
    // first round's null, not 2024-05-01.
    EXPECT_NE(written.find("\"last_adjustment_date\": null"), std::string::npos) << written;
    EXPECT_EQ(parse_case_text(written), adjustment);
}

// A version-1 file has its base date in the context and its method section at the top level, with
// no rounds array.
TEST(CaseRounds, VersionOneFileOpensAsOneRoundAndSavesBackAsItWas) {
    const std::string version_one = R"({
  "format_version": 1,
  "context": {"contract_date": "2024-01-01", "last_adjustment_date": "2024-02-01",
              "adjustment_base_date": "2024-06-01"},
  "item": {"applicable_price_base": "400", "incidental_expense_rate": "0.05",
           "rows": [{"name": "레미콘", "remaining_qty": "1", "contract_unit_price": "90",
                     "bid_unit_price": "100", "adjustment_unit_price": "110"}]}
})";
    const AdjustmentCase adjustment = parse_case_text(version_one);
    // case_rounds lists the earlier rounds together with the current one, so a case without
    // earlier rounds still yields one entry.
    const std::vector<CaseRound> rounds = case_rounds(adjustment);
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].adjustment_base_date, "2024-06-01");
    EXPECT_EQ(rounds[0].last_adjustment_date, "2024-02-01");
    ASSERT_TRUE(rounds[0].item);
    const std::string written = case_file_text(adjustment);
    // Nothing in this case needs version 2, so the writer stays with version 1.
    EXPECT_EQ(written.rfind("{\n  \"format_version\": 1,", 0), 0u) << written;
    // The written text is compared with its own rewrite, not with the literal above, whose spacing
    // and set of keys may differ from the writer's.
    EXPECT_EQ(case_file_text(parse_case_text(written)), written);
    EXPECT_EQ(parse_case_text(written), adjustment);

    // Given a claim date, the same case is written as a round of version 2 and reads back the same.
    AdjustmentCase claimed = adjustment;
    // The claim date is the only change to the copy, so it alone moves the case to the rounds
    // layout.
    claimed.claim_date = "2024-06-05";
    const std::string rounds_text = case_file_text(claimed);
    EXPECT_NE(rounds_text.find("\"rounds\": ["), std::string::npos) << rounds_text;
    EXPECT_EQ(parse_case_text(rounds_text), claimed);
}

// Messages are compared in full, because the path in them is how a user finds the faulty entry.
TEST(CaseRounds, DamagedVersionTwoFilesAreRefused) {
    struct Case {
        const char* label;
        const char* text;
        const char* message;
    };
    // A missing rounds array and an empty one get different messages. In the third text the single
    // empty round is itself acceptable, which leaves the stray top-level item as the fault. Paths
    // count from zero, as in rounds[0].
    const Case cases[] = {
        {"no rounds", R"({"format_version": 2, "context": {}})", "CASE.json 항목 'rounds': 필수 항목이 없습니다"},
        {"empty rounds", R"({"format_version": 2, "rounds": []})",
         "CASE.json 항목 'rounds': 회차가 하나 이상 있어야 합니다"},
        {"a method outside the rounds", R"({"format_version": 2, "rounds": [{}], "item": {}})",
         "CASE.json 항목 'item': 알 수 없는 항목입니다"},
        {"payment flag as text",
         R"({"format_version": 2, "rounds": [{"progress": {"payments": [{"date": "2024-01-01", "amount": "1", "provisional": "no"}]}}]})",
         "CASE.json 항목 'rounds[0].progress.payments[0].provisional': true 또는 false여야 합니다"},
    };
    for (const Case& c : cases) {
        try {
            (void)parse_case_text(c.text);
            // Reached only when parsing did not throw. The failure is recorded and the loop goes
            // on, so one accepted text does not hide the results of the others.
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const CaseFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.label;
        }
    }
}

TEST(CaseRounds, RoundsAreComputedInOrderEachOnTheContractAmountTheLastLeft) {
    const std::vector<RoundOutcome> outcomes = calculate_rounds(parse_case_text(TWO_ROUNDS), InputReading::case_file());
    ASSERT_EQ(outcomes.size(), 2u);
    // K = 104.26 / 100 - 1 = 0.0426; the single category makes up the whole net cost of 1000, so
    // its weight is 1.
    EXPECT_EQ(outcomes[0].adjustment_rate_k, Decimal::parse("0.0426"));
    // 6,000,000,000 x 0.0426 = 255,600,000. The 30 % advance payment rate in the context is not
    // taken off in this figure.
    EXPECT_EQ(outcomes[0].adjustment_amount, Decimal::parse("255600000"));
    EXPECT_EQ(outcomes[0].contract_amount_after, Decimal::parse("10255600000"));
    // The first round states its own price base and has no progress records, so no applicable
    // amount is worked out for it.
    EXPECT_FALSE(outcomes[0].applicable_amount);

    // Round 2: 10,255,600,000 less the 7,000,000,000 done and the 100,000,000 settled before the claim
    // (the 개산급 payment stays in).
    const RoundOutcome& second = outcomes[1];
    EXPECT_EQ(second.contract_amount_before, Decimal::parse("10255600000"));
    ASSERT_TRUE(second.applicable_amount);
    EXPECT_EQ(second.applicable_amount->applicable_amount, Decimal::parse("3155600000"));
    // The amount worked out is also put into the returned round as its price base. Comparing
    // decimals keeps the check independent of how that text is written.
    EXPECT_EQ(Decimal::parse(second.round.index->applicable_price_base), Decimal::parse("3155600000"));
    // K = 109 / 104.26 - 1 = 0.045463... cut to 0.04546.
    EXPECT_EQ(second.adjustment_rate_k, Decimal::parse("0.04546"));
    // 3,155,600,000 x 0.04546 = 143,453,576, which brings the contract to 10,399,053,576.
    EXPECT_EQ(second.adjustment_amount, Decimal::parse("3155600000") * Decimal::parse("0.04546"));
    EXPECT_EQ(second.contract_amount_after, Decimal::parse("10255600000") + second.adjustment_amount);
}

TEST(CaseRounds, RoundsThatCannotFollowAreRefusedNamingTheRound) {
    std::string within_90_days = TWO_ROUNDS;
    // find returns the first match, which is the second round's base date. From 2024-05-01 to
    // 2024-07-01 is 61 days, the number the message quotes.
    within_90_days.replace(within_90_days.find("2024-09-01"), 10, "2024-07-01");
    within_90_days.replace(within_90_days.find("2024-09-10"), 10, "2024-07-10");
    // The rounds lie 123 days apart, so the 90-day rule is met and the change of method is what
    // gets refused.
    const std::string index_after_item = R"({"format_version": 2, "context": {"contract_date": "2023-12-01"},
      "rounds": [{"adjustment_base_date": "2024-05-01",
                  "item": {"applicable_price_base": "100", "incidental_expense_rate": "0", "rows": []}},
                 {"adjustment_base_date": "2024-09-01",
                  "index": {"net_construction_cost": "1", "applicable_price_base": "100", "entries": []}}]})";
    // A figure of a round no number: named by the round and the member's whole path in the file.
    std::string bad_index = TWO_ROUNDS;
    // The quotes are part of the search, hence length 5 for three digits. The new text has a
    // letter O in place of the zero.
    bad_index.replace(bad_index.find("\"109\""), 5, "\"1O9\"");
    std::string bad_payment = TWO_ROUNDS;
    bad_payment.replace(bad_payment.find("\"900000000\""), 11, "\"abc\"");
    struct Case {
        const char* label;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"within 90 days", within_90_days,
         "2회차: CASE.json 항목 'rounds[1]': 직전 조정기준일(2024-05-01)로부터 61일 경과: 직전 조정기준일부터 90일 "
         "이내에는 다시 조정할 수 없습니다 (천재지변 등 불가항력 사유가 아니면)"},
        {"index after item", index_after_item,
         "2회차: CASE.json 항목 'rounds[1]': 한 계약은 같은 방법으로 조정합니다: 이전 회차가 품목조정률 방법이라 "
         "지수조정률 방법으로 조정할 수 없습니다"},
        {"index not a number", bad_index,
         "2회차: CASE.json 항목 'rounds[1].index.entries[0].compare_index': 숫자가 아닙니다: '1O9'"},
        {"payment not an amount", bad_payment,
         "2회차: CASE.json 항목 'rounds[1].progress.payments[1].amount': 숫자가 아닙니다: 'abc'"},
    };
    for (const Case& c : cases) {
        try {
            (void)calculate_rounds(parse_case_text(c.text), InputReading::case_file());
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const CaseFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.label;
        }
    }
}

}  // namespace
