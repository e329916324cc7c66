/*
 * Checks the rules that the adjustment methods share: the two law regimes with their figures and
 * texts, the base point date, the cutting of decimals, the period and fluctuation requirements and
 * the advance payment deduction. A law record taken from get_law_rule is handed to law_rule_texts
 * and check_requirements, so its figures decide both the verdict and the wording. The larger tests
 * run a table of cases through one call and print a label or input value to name the row that
 * failed. Korean messages are largely compared as whole strings, so a new wording in the engine
 * needs the same change here.
 */
#include "calc_engine/base_point.h"
#include "calc_engine/common.h"
#include "calc_engine/law_rules.h"

#include "engine_test_helpers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace semir {
namespace {

using test::D;
using test::invalid_argument_message;
using test::ymd;

// Shared by the two rows below that run from 2024-01-01 to 2024-03-30: 30 days to the end of
// January, 29 in February and 30 in March make 89, one short of the 90 required.
const std::string PERIOD_89_DAYS =
    "기간요건 미충족: 기준일(2024-01-01)로부터 89일 경과 (요건 90일 이상, 천재지변 또는 원자재 가격 급등 사유가 아니면 "
    "조정 "
    "신청 불가)";

// The Korean text is the key in both directions, so value and from_value must stay inverse to each
// other for both regimes.
TEST(LawMode, ValueTextIdentifiesTheMember) {
    EXPECT_EQ(law_mode_value(LawMode::NATIONAL), "국가계약법");
    EXPECT_EQ(law_mode_value(LawMode::LOCAL), "지방계약법");
    EXPECT_EQ(law_mode_from_value("국가계약법"), LawMode::NATIONAL);
    EXPECT_EQ(law_mode_from_value("지방계약법"), LawMode::LOCAL);
    // The lookup knows only the Korean text: the enumerator's own name gives nullopt, not an
    // exception, and the caller has to handle that.
    EXPECT_EQ(law_mode_from_value("NATIONAL"), std::nullopt);
    // The match is exact. A leading space is not trimmed, so text from outside must be cleaned
    // before it is looked up.
    EXPECT_EQ(law_mode_from_value(" 국가계약법"), std::nullopt);
    EXPECT_EQ(DEFAULT_LAW_MODE, LawMode::LOCAL);
    // A context that nobody filled in must agree with DEFAULT_LAW_MODE; if one of them changes
    // alone, a contract without a chosen regime would be judged by different rules depending on
    // where the default was read.
    EXPECT_EQ(ContractContext{}.law_mode, LawMode::LOCAL);
}

TEST(LawRules, EachRegimeHasItsOwnStatutoryRecord) {
    ASSERT_EQ(LAW_RULES.size(), 2U);
    const LawRule& national = get_law_rule(LawMode::NATIONAL);
    const LawRule& local = get_law_rule(LawMode::LOCAL);
    // Comparing addresses shows that get_law_rule returns a reference to the entry in the table
    // and not to a copy, so a caller may hold the reference as long as the table lives.
    EXPECT_EQ(&national, &LAW_RULES.at(LawMode::NATIONAL));
    EXPECT_EQ(&local, &LAW_RULES.at(LawMode::LOCAL));

    EXPECT_EQ(national.law_mode, LawMode::NATIONAL);
    EXPECT_EQ(law_rule_texts(national).decree_citation, "국가를 당사자로 하는 계약에 관한 법률 시행령 제64조");
    EXPECT_EQ(law_rule_texts(national).rule_citation, "국가를 당사자로 하는 계약에 관한 법률 시행규칙 제74조");
    EXPECT_EQ(local.law_mode, LawMode::LOCAL);
    EXPECT_EQ(law_rule_texts(local).decree_citation, "지방자치단체를 당사자로 하는 계약에 관한 법률 시행령 제73조");
    EXPECT_EQ(law_rule_texts(local).rule_citation, "지방자치단체를 당사자로 하는 계약에 관한 법률 시행규칙 제72조");
    // The two named constants are checked beside the table entries, because code can reach the
    // figures by either route and both must give the same ones. Only figures common to both
    // regimes belong in this loop; the single-item rate differs and is checked after it.
    for (const LawRule* rule : {&national, &local, &NATIONAL_LAW_RULE, &LOCAL_LAW_RULE}) {
        EXPECT_EQ(rule->period_requirement_days, 90);
        EXPECT_EQ(rule->fluctuation_requirement_rate, D("0.03"));
        EXPECT_EQ(rule->single_item_share_threshold, D("0.005"));
        EXPECT_EQ(rule->single_item_paragraph, "제6항");
        EXPECT_EQ(rule->last_verified, ymd(2026, 12, 18));
    }
    // The local single-item rate was lowered to 100분의 10 on 2025-07-08; the national one was not.
    EXPECT_EQ(national.single_item_rate, D("0.15"));
    EXPECT_EQ(local.single_item_rate, D("0.10"));
    // Called twice to show that the answer does not depend on an earlier call.
    EXPECT_EQ(check_law_updates(), "수동확인필요");
    EXPECT_EQ(check_law_updates(), "수동확인필요");
}

// Every text the screens and documents show of a regime's rules, from its record. The national act's
// article on adjusting the contract amount is 제19조; its 제22조 governs unit-price contracts.
TEST(LawRules, TextsOfEachRegime) {
    const LawRuleTexts national = law_rule_texts(get_law_rule(LawMode::NATIONAL));
    const LawRuleTexts local = law_rule_texts(get_law_rule(LawMode::LOCAL));
    // The figures are equal in both regimes, so their texts are too. A whole percentage is written
    // without decimals here (0.03 gives 3%), unlike the requirement messages, which write 3.00%.
    for (const LawRuleTexts* texts : {&national, &local}) {
        EXPECT_EQ(texts->period, "90일");
        EXPECT_EQ(texts->fluctuation, "3%");
    }
    // One sentence is put together from the articles of the act, the decree and the rule, and the
    // regime's full name stands only before the first of them.
    EXPECT_EQ(national.request_basis,
              "국가를 당사자로 하는 계약에 관한 법률 제19조, 동법 시행령 제64조 및 동법 시행규칙 제74조");
    EXPECT_EQ(local.request_basis,
              "지방자치단체를 당사자로 하는 계약에 관한 법률 제22조, 동법 시행령 제73조 및 동법 시행규칙 제72조");
    EXPECT_EQ(national.standards_citation, "정부 입찰·계약 집행기준 및 공사계약 일반조건 제22조");
    // A local contract follows the local rules, not the national general conditions' 제22조.
    EXPECT_EQ(local.standards_citation,
              "지방자치단체 입찰 및 계약 집행기준(계약금액 조정) 및 지방자치단체 공사계약 일반조건(물가변동으로 인한 "
              "계약금액의 조정)");
}

TEST(ContractKind, ValueTextIdentifiesTheMember) {
    EXPECT_EQ(contract_kind_value(ContractKind::COMPETITIVE), "경쟁입찰");
    EXPECT_EQ(contract_kind_value(ContractKind::NEGOTIATED), "수의계약");
    EXPECT_EQ(contract_kind_from_value("경쟁입찰"), ContractKind::COMPETITIVE);
    EXPECT_EQ(contract_kind_from_value("수의계약"), ContractKind::NEGOTIATED);
    // An unknown kind gives nullopt and does not fall back to the competitive default, so a
    // misspelt value cannot silently choose the bid date as base point.
    EXPECT_EQ(contract_kind_from_value("일반경쟁"), std::nullopt);
    EXPECT_EQ(ContractContext{}.contract_kind, ContractKind::COMPETITIVE);
}

// The base point of the first adjustment is the bid date of a competitive contract and the contract
// date of a negotiated one; later adjustments start from the previous base date. Only a competitive
// first adjustment without a bid date falls back, and says so.
TEST(BasePoint, WhichDateTheIndicesAreTakenAt) {
    // The field last is the previous adjustment's base date; when it is set, it wins over both the
    // bid date and the contract date, whatever the kind.
    struct Case {
        const char* label;
        ContractKind kind;
        std::optional<Date> bid;
        std::optional<Date> last;
        Date expected;
        bool bid_date_missing;
    };
    const Date contract = ymd(2024, 3, 15);
    // The fourth row matters as much as the second: a negotiated contract without a bid date lands
    // on the same contract date, but that is its proper base point and not a fallback, so the flag
    // stays false.
    const std::vector<Case> cases = {
        {"competitive with a bid date", ContractKind::COMPETITIVE, ymd(2024, 2, 20), std::nullopt, ymd(2024, 2, 20),
         false},
        {"competitive without a bid date", ContractKind::COMPETITIVE, std::nullopt, std::nullopt, contract, true},
        {"negotiated ignores a bid date", ContractKind::NEGOTIATED, ymd(2024, 2, 20), std::nullopt, contract, false},
        {"negotiated without a bid date", ContractKind::NEGOTIATED, std::nullopt, std::nullopt, contract, false},
        {"second adjustment, competitive", ContractKind::COMPETITIVE, ymd(2024, 2, 20), ymd(2024, 9, 1),
         ymd(2024, 9, 1), false},
        {"second adjustment without a bid date", ContractKind::COMPETITIVE, std::nullopt, ymd(2024, 9, 1),
         ymd(2024, 9, 1), false},
    };
    for (const Case& c : cases) {
        const BasePoint point = adjustment_base_point(c.kind, c.bid, contract, c.last);
        EXPECT_EQ(point.date, c.expected) << c.label;
        EXPECT_EQ(point.bid_date_missing, c.bid_date_missing) << c.label;
        // The warning must exist exactly when the flag is set. The regime only changes the decree
        // cited in it, so one regime is enough here.
        EXPECT_EQ(base_point_warning(point, LawMode::LOCAL).has_value(), c.bid_date_missing) << c.label;
    }
    // With neither a contract date nor a previous date nothing is left to fall back on, and the
    // call throws instead of returning an empty date.
    EXPECT_EQ(invalid_argument_message([] {
                  (void)adjustment_base_point(ContractKind::NEGOTIATED, std::nullopt, std::nullopt, std::nullopt);
              }),
              "계약체결일(또는 직전조정기준일)이 없어 기준시점을 정할 수 없습니다");
}

TEST(BasePoint, WarningNamesTheContractDateAndTheRegimesDecree) {
    const BasePoint point =
        adjustment_base_point(ContractKind::COMPETITIVE, std::nullopt, ymd(2024, 3, 15), std::nullopt);
    // The contract date in the message is the point's own date, since the fallback has already put
    // it there. The regime is passed separately because a base point does not carry one.
    EXPECT_EQ(base_point_warning(point, LawMode::NATIONAL),
              "입찰일이 입력되지 않아 계약체결일(2024-03-15)을 기준시점으로 하여 기준지수(기준단가)를 적용함: 경쟁입찰 "
              "계약의 기준시점은 입찰일임 (국가를 당사자로 하는 계약에 관한 법률 시행령 제64조제1항)");
}

// A changed value reaches the texts: nothing shown repeats the figures of the table.
TEST(LawRules, TextsFollowTheRecord) {
    // This is a copy, so the edits below leave the shared table, and with it the other tests,
    // untouched.
    LawRule changed = get_law_rule(LawMode::LOCAL);
    changed.period_requirement_days = 60;
    changed.fluctuation_requirement_rate = D("0.025");
    changed.decree_article = "제73조의2";
    const LawRuleTexts texts = law_rule_texts(changed);
    EXPECT_EQ(texts.period, "60일");
    // The percentage keeps just the decimals it needs: 0.025 gives 2.5%, where 0.03 gives 3%.
    EXPECT_EQ(texts.fluctuation, "2.5%");
    EXPECT_EQ(texts.decree_citation, "지방자치단체를 당사자로 하는 계약에 관한 법률 시행령 제73조의2");
    EXPECT_EQ(texts.request_basis,
              "지방자치단체를 당사자로 하는 계약에 관한 법률 제22조, 동법 시행령 제73조의2 및 동법 시행규칙 제72조");

    // Both requirements are meant to fail: 31 days have passed against 60 and 1% is below 2.5%.
    // That gives two warnings with the period first, so the changed limit can be looked for in
    // warnings[0].
    const RequirementCheck check =
        check_requirements(D("0.01"), ymd(2024, 1, 1), std::nullopt, ymd(2024, 2, 1), changed, false);
    EXPECT_EQ(check.law_mode, LawMode::LOCAL);
    ASSERT_EQ(check.warnings.size(), 2U);
    EXPECT_NE(check.warnings[0].find("(요건 60일 이상,"), std::string::npos) << check.warnings[0];
}

// A positive number of places cuts after the decimal point, a negative one to a multiple of a
// power of ten. For 123456789.5 at -5 places, 1234 units of 100000 remain, written 1.234E+8.
TEST(TruncateDecimal, DropsDigitsTowardZeroAndKeepsTheQuantum) {
    struct Case {
        const char* value;
        int places;
        const char* expected;  // canonical text: the exponent is part of the result
    };
    const Case cases[] = {
        {"0.123456", 4, "0.1234"},
        {"-0.012345", 4, "-0.0123"},
        {"0.03", 4, "0.0300"},
        {"0.0123459", 5, "0.01234"},
        {"123456789.5", -5, "1.234E+8"},
        {"-123456789.5", -5, "-1.234E+8"},
        {"299999", -5, "2E+5"},
        {"-299999", -5, "-2E+5"},
        {"99999.99", -5, "0E+5"},
        // A result that is zero is a plain zero, whatever the sign of the value cut.
        {"-99999.99", -5, "0E+5"},
        {"-0.00003", 4, "0.0000"},
        {"-0.000001", 5, "0.00000"},
    };
    for (const Case& c : cases) {
        // Compared as text because Decimal equality ignores trailing zeros: 0.03 and 0.0300 are
        // equal as numbers, yet the places kept here are what later messages print.
        EXPECT_EQ(truncate_decimal(D(c.value), c.places).to_string(), c.expected) << c.value << " @ " << c.places;
    }
}

TEST(TruncateDecimal, MoreThanTwentyEightDigitsIsAnInvalidArgument) {
    // Keeping four places of 1E+24 takes 25 digits before the point and 4 after it, 29 in all and
    // one more than a decimal may hold. The call throws and does not return a value with fewer
    // places.
    EXPECT_THROW((void)truncate_decimal(D("1E+24"), 4), std::invalid_argument);
}

// The period runs from the previous adjustment date if there is one, otherwise from the contract
// date. The fluctuation is judged by the size of the rate without its sign. Both limits are
// inclusive, as the first row shows with exactly 90 days and 0.0300.
TEST(CheckRequirements, JudgesPeriodAndFluctuation) {
    struct Case {
        const char* label;
        const char* rate;
        std::optional<Date> contract_date;
        std::optional<Date> last_adjustment_date;
        Date base_date;
        // Set for the force majeure row: after only 10 days the period counts as met and gives no
        // warning, while the rate of 1.00% still fails its own requirement.
        bool disaster;
        bool period_met;
        bool fluctuation_met;
        // Signed, because a base date before the start is reported and not refused: from
        // 2024-03-01 back to 2024-02-20 is -10 days, which simply fails the period.
        long long elapsed_days;
        std::vector<std::string> warnings;
    };
    const std::string fluctuation_299 = "변동요건 미충족: 산출된 조정율 2.99%가 요건 3.00% 미만이라 계약금액 조정 불가";
    // A row of the table per case, its fields packed as a reader scans them.
    // clang-format off
    const Case cases[] = {
        {"exactly 90 days and exactly 3 %", "0.0300", ymd(2024, 1, 1), std::nullopt, ymd(2024, 3, 31), false, true,
         true, 90, {}},
        {"89 days", "0.0300", ymd(2024, 1, 1), std::nullopt, ymd(2024, 3, 30), false, false, true, 89,
         {PERIOD_89_DAYS}},
        {"a fall counts like a rise", "-0.0300", ymd(2024, 1, 1), std::nullopt, ymd(2024, 6, 1), false, true, true,
         152, {}},
        {"just under the threshold", "0.0299", ymd(2024, 1, 1), std::nullopt, ymd(2024, 6, 1), false, true, false,
         152, {fluctuation_299}},
        {"negative rate in the message", "-0.0120", ymd(2024, 1, 1), std::nullopt, ymd(2024, 6, 1), false, true,
         false, 152,
         {"변동요건 미충족: 산출된 조정율 -1.20%가 요건 3.00% 미만이라 계약금액 조정 불가"}},
        {"previous adjustment date replaces the contract date", "0.05", ymd(2023, 1, 1), ymd(2024, 5, 1),
         ymd(2024, 6, 1), false, false, true, 31,
         {"기간요건 미충족: 기준일(2024-05-01)로부터 31일 경과 (요건 90일 이상, 천재지변 또는 원자재 가격 급등 사유가 아니면 "
          "조정 신청 불가)"}},
        {"base date before the start date", "0.05", ymd(2024, 3, 1), std::nullopt, ymd(2024, 2, 20), false, false,
         true, -10,
         {"기간요건 미충족: 기준일(2024-03-01)로부터 -10일 경과 (요건 90일 이상, 천재지변 또는 원자재 가격 급등 사유가 아니면 "
          "조정 신청 불가)"}},
        {"force majeure lifts only the period", "0.0100", ymd(2024, 1, 1), std::nullopt, ymd(2024, 1, 11), true,
         true, false, 10,
         {"변동요건 미충족: 산출된 조정율 1.00%가 요건 3.00% 미만이라 계약금액 조정 불가"}},
        {"both fail: period first", "0.0299", ymd(2024, 1, 1), std::nullopt, ymd(2024, 3, 30), false, false, false,
         89, {PERIOD_89_DAYS, fluctuation_299}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const RequirementCheck check = check_requirements(D(c.rate), c.contract_date, c.last_adjustment_date,
                                                          c.base_date, get_law_rule(LawMode::LOCAL), c.disaster);
        EXPECT_EQ(check.meets_period_requirement, c.period_met) << c.label;
        EXPECT_EQ(check.meets_fluctuation_requirement, c.fluctuation_met) << c.label;
        EXPECT_EQ(check.elapsed_days, c.elapsed_days) << c.label;
        // Comparing the whole list also fixes the order, period before fluctuation, and catches a
        // warning that should not be there.
        EXPECT_EQ(check.warnings, c.warnings) << c.label;
    }
}

// K comes cut to the places of its method; the message shows every one of them, so that it reads as
// the screen and the documents show K (2.274% for the index method, never 2.27%).
TEST(CheckRequirements, PercentagesShowEveryPlaceTheRateHolds) {
    struct Case {
        const char* rate;
        const char* percent;
    };
    // The places shown are those of the rate less two, but at least two: 0.02274 has five and
    // gives 2.274, while -0.012 has three and is filled up to -1.20. Trailing zeros count, so
    // 0.02000 gives 2.000.
    const Case cases[] = {
        {"0.0299", "2.99"},                         // item and service methods: four places
        {"0.02274", "2.274"},                       // index method: five places
        {"0.02000", "2.000"}, {"-0.012", "-1.20"},  // at least two decimals
        {"0", "0.00"},
    };
    const LawRule& rule = get_law_rule(LawMode::NATIONAL);
    for (const Case& c : cases) {
        // The dates lie 152 days apart, so the period is met, and each rate is below 3%; the
        // single warning left is the one under test.
        const RequirementCheck check =
            check_requirements(D(c.rate), ymd(2024, 1, 1), std::nullopt, ymd(2024, 6, 1), rule);
        ASSERT_EQ(check.warnings.size(), 1U) << c.rate;
        EXPECT_EQ(check.warnings[0], std::string("변동요건 미충족: 산출된 조정율 ") + c.percent +
                                         "%가 요건 3.00% 미만이라 계약금액 조정 불가")
            << c.rate;
    }
}

TEST(CheckRequirements, MissingStartOrBaseDateIsAnInvalidArgument) {
    // One message serves for a missing start and for a missing base date, so a caller cannot tell
    // from it which of the two is absent.
    const std::string expected = "계약체결일(또는 직전조정기준일)과 조정기준일이 필요합니다";
    const LawRule& rule = get_law_rule(LawMode::LOCAL);
    EXPECT_EQ(invalid_argument_message(
                  [&] { (void)check_requirements(D("0.05"), std::nullopt, std::nullopt, ymd(2024, 6, 1), rule); }),
              expected);
    EXPECT_EQ(invalid_argument_message(
                  [&] { (void)check_requirements(D("0.05"), ymd(2024, 1, 1), std::nullopt, std::nullopt, rule); }),
              expected);
    // A previous adjustment date alone is a valid start.
    EXPECT_NO_THROW((void)check_requirements(D("0.05"), std::nullopt, ymd(2024, 1, 1), ymd(2024, 6, 1), rule));
}

// A zero or negative amount gives a deduction of 0, and a positive one is multiplied by the rate
// without rounding: 14.68 at 0.3 gives 4.404, and 0.0001 still gives 0.00003.
TEST(AdvancePaymentDeduction, OnlyARiseCarriesADeduction) {
    struct Case {
        const char* amount;
        const char* rate;
        const char* expected;
    };
    const Case cases[] = {
        {"0", "0.3", "0"},         {"-500", "0.3", "0"},         {"500", "0.3", "150.0"},
        {"14.68", "0.3", "4.404"}, {"0.0001", "0.3", "0.00003"},
    };
    for (const Case& c : cases) {
        const Decimal deduction = calc_advance_payment_deduction(D(c.amount), D(c.rate));
        EXPECT_EQ(deduction, D(c.expected)) << c.amount;
    }
    // The text shows that the product keeps its places: 500 has none and 0.3 has one, so the
    // result is 150.0 and not 150.
    EXPECT_EQ(calc_advance_payment_deduction(D("500"), D("0.3")).to_string(), "150.0");
}

}  // namespace
}  // namespace semir
