// The line parser of the contract reader, on text lines without any PDF.

#include "sources/contract_parser.h"
#include "support/dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace semir {
namespace {

using namespace contract_parser_detail;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

using semir::test::ymd;

// Feeds hand-written text lines to parse_contract_lines and checks the fields, warnings and scan
// flag that come back, then pins the helpers underneath it on their own. A value is found by its
// anchor, a line that equals the label: plain text is taken from the next line, dates and amounts
// from the first line of the right shape within the next three. Cases about field warnings pass
// through with_prose, because a short text is flagged as a scan and then gets only the scan
// warning. The scan cases pass their lines bare, so their character counts are exact.
const std::string kScannedWarning =
    "이 PDF에서는 글자를 거의 추출하지 못했습니다. 스캔(이미지) 계약서로 보이며, 이 경우 자동 추출이 불가능합니다 — "
    "공통 정보를 직접 입력해주세요.";

// The lines after enough ordinary contract prose (over 200 characters) that the result is never
// taken for a scan.
std::vector<std::string> with_prose(const std::vector<std::string>& lines) {
    // One copy is 48 code points with its blanks and full stop, so eight make 384 before a case
    // adds its own lines. The sentence must hold no label as a whole line and no 수의계약, which would
    // decide the contract kind of a case by itself.
    std::vector<std::string> text(
        8, "계약상대자는 계약문서에서 정하는 바에 따라 신의와 성실을 원칙으로 이 계약을 이행한다.");
    // The case's lines go last, so a label that ends a case is also the last line of the text; the
    // cases of a label without a value depend on that.
    text.insert(text.end(), lines.begin(), lines.end());
    return text;
}

TEST(ContractLines, ReadsEveryFieldOfTheForm) {
    const ParsedContract parsed = parse_contract_lines(
        with_prose({"공 사 계 약 서",      "계약번호",           "R24TA00012345",    "공사명",
                    "○○천 수해복구공사",   "수요기관명(발주처)", "○○시 건설과",      "대표계약자",
                    "주식회사 세미르건설", "계약일자",           "2024.03.15",       "착공일자",
                    "(착공신고일)",        "2024/4/1",           "금차준공일자",     "2025.3/31",
                    "계약법구분",          "국가계약법",         "물가변동적용기준", "지수조정률",
                    "계약보증금",          "금 123,456,700원",   "금차계약금액",     "일금 일백만원정 (1,000,000원)"}));

    EXPECT_EQ(parsed.contract_number, "R24TA00012345");
    EXPECT_EQ(parsed.project_name, "○○천 수해복구공사");
    EXPECT_EQ(parsed.ordering_agency, "○○시 건설과");
    EXPECT_EQ(parsed.contractor_name, "주식회사 세미르건설");
    EXPECT_EQ(parsed.contract_date, ymd(2024, 3, 15));
    EXPECT_EQ(parsed.commencement_date, ymd(2024, 4, 1));  // a line of other shape before it is skipped
    EXPECT_EQ(parsed.completion_date, ymd(2025, 3, 31));
    EXPECT_EQ(parsed.law_mode, LawMode::NATIONAL);
    EXPECT_EQ(parsed.adjustment_method_hint, "지수조정률");
    ASSERT_TRUE(parsed.contract_guarantee_amount);
    EXPECT_EQ(parsed.contract_guarantee_amount->to_string(), "123456700");
    ASSERT_TRUE(parsed.contract_amount);
    // The amount written out in words has no digits before its 원 and is passed over; the figure in
    // brackets is the one read.
    EXPECT_EQ(parsed.contract_amount->to_string(), "1000000");
    EXPECT_FALSE(parsed.looks_like_scanned_pdf());
    EXPECT_TRUE(parsed.parse_warnings.empty());
}

// The bid date and how the contract was let decide where its prices are measured from: a bid date
// (under either label) makes it competitive, a mention of 수의계약 anywhere makes it negotiated.
TEST(ContractLines, ReadsTheBidDateAndTheContractKind) {
    struct Case {
        const char* label;
        // Appended after a complete set of key fields, so these lines alone decide the bid date
        // and the kind.
        std::vector<std::string> lines;
        std::optional<Date> bid_date;
        // Empty means that the text gives no sign of either kind; the parser does not fall back to
        // one of them.
        std::optional<ContractKind> kind;
    };
    const std::vector<Case> cases = {
        {"bid date", {"입찰일", "2024.02.20"}, ymd(2024, 2, 20), ContractKind::COMPETITIVE},
        {"bid date under its long label",
         {"입찰일자", "(개찰)", "2024/2/21"},
         ymd(2024, 2, 21),
         ContractKind::COMPETITIVE},
        {"method names a bid", {"계약방법", "제한경쟁입찰"}, std::nullopt, ContractKind::COMPETITIVE},
        {"negotiated", {"계약방법", "1인 견적 수의계약"}, std::nullopt, ContractKind::NEGOTIATED},
        {"negotiated wins over a bid date",
         {"입찰일", "2024.02.20", "수의계약 사유: 재공고 유찰"},
         ymd(2024, 2, 20),
         ContractKind::NEGOTIATED},
        {"neither", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = {"공사명", "도로 공사", "계약일자", "2024.3.15", "금차계약금액", "7원"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        const ParsedContract parsed = parse_contract_lines(with_prose(lines));
        EXPECT_EQ(parsed.bid_date, c.bid_date) << c.label;
        EXPECT_EQ(parsed.contract_kind, c.kind) << c.label;
        // 입찰일자 and 계약일자 are both dates, so this makes sure that the bid date does not end up in
        // the contract date.
        EXPECT_EQ(parsed.contract_date, ymd(2024, 3, 15)) << c.label;
    }
}

TEST(ContractLines, CountsCharactersAsCodePointsAgainstTheScanThreshold) {
    struct Case {
        std::vector<std::string> lines;
        std::size_t expected_count;
    };
    // A Korean syllable takes three bytes in UTF-8. Counted in bytes this text would be longer
    // than the 199 letters of the first case; counted in code points it is far shorter.
    const std::string syllables70 = [] {
        std::string text;
        for (int i = 0; i < 70; ++i) text += "가";
        return text;
    }();
    const std::vector<Case> cases = {
        {{std::string(199, 'a')}, 199},
        {{std::string(100, 'a'), std::string(100, 'b')}, 200},  // line breaks are not counted
        {{syllables70}, 70},                                    // 210 bytes of UTF-8
        {{"  \u3000가나\u00a0 ", "", "  "}, 2},                 // trimmed blanks are not counted
    };
    for (const Case& c : cases) {
        const ParsedContract parsed = parse_contract_lines(c.lines);
        EXPECT_EQ(parsed.source_char_count, c.expected_count);
        // The bound is strict: a text with exactly MIN_TEXT_CHARS_FOR_PARSING characters is not a
        // scan. Using the constant here keeps the expectation in step if the threshold is changed.
        EXPECT_EQ(parsed.looks_like_scanned_pdf(), c.expected_count < MIN_TEXT_CHARS_FOR_PARSING);
    }
}

TEST(ContractLines, AScanGetsOnlyTheScanWarningEvenWithFieldsMissing) {
    // Eight characters in total, without prose. The contract date and amount are missing too, but
    // the single warning expected below shows that the scan warning takes the place of the list of
    // missing fields.
    const ParsedContract parsed = parse_contract_lines({"공사명", "작은 공사"});
    EXPECT_TRUE(parsed.looks_like_scanned_pdf());
    EXPECT_EQ(parsed.project_name, "작은 공사");  // still filled; the caller ignores it
    EXPECT_EQ(parsed.parse_warnings, std::vector<std::string>{kScannedWarning});
}

TEST(ContractLines, NamesTheMissingKeyFieldsInFormOrder) {
    struct Case {
        std::vector<std::string> lines;
        std::string names;
    };
    // In the last case the amount has its label but no 원 after the figure. A value that cannot be
    // read is reported like an absent label, so 금차계약금액 is named next to 계약일자.
    const std::vector<Case> cases = {
        {{}, "공사명, 계약일자, 금차계약금액"},
        // label and value on one line is no anchor
        {{"공사명: ○○천 수해복구공사", "계약일자", "2024.1.2", "금차계약금액", "5원"}, "공사명"},
        {{"공사명", "다리 공사", "금차계약금액", "₩1,000,000"}, "계약일자, 금차계약금액"},
    };
    for (const Case& c : cases) {
        const ParsedContract parsed = parse_contract_lines(with_prose(c.lines));
        // Comparing the whole vector also pins that the missing names share one warning, joined by
        // commas, instead of getting one each.
        EXPECT_EQ(parsed.parse_warnings,
                  std::vector<std::string>{"다음 항목을 찾지 못했습니다: " + c.names +
                                           " — 계약서 양식이 다를 수 있습니다. 직접 확인해주세요."});
    }
}

// Text fields take the following line without a look at its shape, unlike dates and amounts. A
// line used as a value can still be an anchor: 수요기관명(발주처) becomes the project name and also leads
// to ○○시.
TEST(ContractLines, TakesTheNextLineWhateverItHolds) {
    // An empty value in the form leaves the next label right after "공사명".
    const ParsedContract parsed =
        parse_contract_lines(with_prose({"공사명", "수요기관명(발주처)", "○○시", "공사명", "두 번째", "계약번호"}));
    EXPECT_EQ(parsed.project_name, "수요기관명(발주처)");  // and only the first anchor counts
    EXPECT_EQ(parsed.ordering_agency, "○○시");
    EXPECT_EQ(parsed.contract_number, std::nullopt);  // label on the last line
}

TEST(ContractLines, OnlyTheFirstDateShapedLineDecides) {
    const ParsedContract parsed = parse_contract_lines(
        with_prose({"계약일자", "2024.02.30", "2024.03.01", "착공일자", "a", "b", "c", "2024.5.5"}));
    // 2024.02.30 has the shape of a date and so ends the search, although there is no such day.
    // The valid 2024.03.01 after it is not tried, and the field stays empty.
    EXPECT_EQ(parsed.contract_date, std::nullopt);
    EXPECT_EQ(parsed.commencement_date, std::nullopt);  // beyond the three lines of look-ahead
}

TEST(ContractLines, AcceptsOnlyTheTwoRegimeNames) {
    struct Case {
        std::vector<std::string> lines;
        std::optional<LawMode> law_mode;
        std::vector<std::string> warnings;
    };
    // The value must equal a regime name exactly; one blank inside it is enough for a warning that
    // quotes it. A label with nothing after it gives no such warning, as there is no value to
    // quote.
    const std::vector<Case> cases = {
        {{"계약법구분", "국가계약법"}, LawMode::NATIONAL, {}},
        {{"계약법구분", "지방계약법"}, LawMode::LOCAL, {}},
        {{"계약법구분", "국가 계약법"}, std::nullopt, {"알 수 없는 계약법구분 값: '국가 계약법'"}},
        {{"계약법구분"}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // The key fields are present so that only the regime can warn.
        std::vector<std::string> lines = {"공사명", "도로 공사", "계약일자", "2024.1.1", "금차계약금액", "7원"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        const ParsedContract parsed = parse_contract_lines(with_prose(lines));
        EXPECT_EQ(parsed.law_mode, c.law_mode);
        EXPECT_EQ(parsed.parse_warnings, c.warnings);
    }
}

TEST(ContractLines, WarnsAboutTheRegimeBeforeTheMissingFields) {
    const ParsedContract parsed = parse_contract_lines(with_prose({"계약법구분", "민간"}));
    // None of the key fields is in the text, so their warning is raised as well. The size is
    // asserted first because the next lines index both entries.
    ASSERT_EQ(parsed.parse_warnings.size(), 2u);
    EXPECT_EQ(parsed.parse_warnings[0], "알 수 없는 계약법구분 값: '민간'");
    EXPECT_TRUE(parsed.parse_warnings[1].starts_with("다음 항목을 찾지 못했습니다: "));
}

TEST(ContractDate, MatchesWholeLineDatesWithPointsOrSlashes) {
    struct Case {
        const char* text;
        std::optional<Date> expected;
    };
    // The year has four digits, month and day one or two, and the two separators may differ.
    // Blanks around the date are trimmed, but other text on the line is refused. A text of the
    // right shape must still be a real day: 29 February passes in 2024, a leap year, and not in
    // 2023.
    const std::vector<Case> cases = {
        {"2024.03.15", ymd(2024, 3, 15)},
        {"2024/3/5", ymd(2024, 3, 5)},
        {"2024.3/05", ymd(2024, 3, 5)},
        {" 2024.12.31\t", ymd(2024, 12, 31)},
        {"2024.02.29", ymd(2024, 2, 29)},
        {"2023.02.29", std::nullopt},
        {"2024.13.01", std::nullopt},
        {"2024.00.10", std::nullopt},
        {"0000.01.01", std::nullopt},
        {"2024-03-15", std::nullopt},
        {"2024.03.15.", std::nullopt},
        {"계약일 2024.03.15", std::nullopt},
        {"24.03.15", std::nullopt},
        {"20240.3.15", std::nullopt},
        {"2024.123.1", std::nullopt},
        {"2024..15", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_parse_date(std::string(c.text)), c.expected) << c.text;
    }
    // An absent value gives an absent date, so the result of a failed label search can be passed
    // on without a check.
    EXPECT_EQ(_parse_date(std::nullopt), std::nullopt);
}

TEST(ContractMoney, TakesTheFirstFigureFollowedByWon) {
    struct Case {
        const char* text;
        std::optional<const char*> expected;
    };
    // Commas are dropped wherever they stand, so ",12,34,5원정" reads as 12345. Blanks may separate
    // the figure from 원, the no-break space included. "0원" is an amount of zero and not a missing
    // one.
    const std::vector<Case> cases = {
        {"일금 일백만원정 (1,000,000원)", "1000000"},
        {"1,234,567,000 원", "1234567000"},
        {"1,000\u00a0원", "1000"},
        {"금 5,000달러 및 3,000원", "3000"},  // a figure without 원 is passed over
        {",12,34,5원정", "12345"},
        {"0원", "0"},
        {"₩1,000,000", std::nullopt},
        {"일백만원", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Decimal> amount = _parse_money(std::string(c.text));
        // Asserted, not expected: after it, a present amount means a present expected text, which
        // the comparison below dereferences.
        ASSERT_EQ(amount.has_value(), c.expected.has_value()) << c.text;
        if (amount) {
            EXPECT_EQ(amount->to_string(), *c.expected) << c.text;
        }
    }
    EXPECT_EQ(_parse_money(std::nullopt), std::nullopt);
}

TEST(ContractLineHelpers, LookAheadStopsAfterThreeLinesAndAtTheEnd) {
    const std::vector<std::string> lines = {"금차계약금액", "일금", "원정", "9원", "8원"};
    // "일금" and "원정" hold no figure, so the match is on the third line after the label, the last
    // one within the default reach.
    EXPECT_EQ(_value_matching_after(lines, "금차계약금액", MONEY_RE), "9원");
    // With a reach of two the search ends at "원정", one line short of the amount.
    EXPECT_EQ(_value_matching_after(lines, "금차계약금액", MONEY_RE, 2), std::nullopt);
    EXPECT_EQ(_value_matching_after(lines, "원정", MONEY_RE), "9원");  // two lines left, not three
    EXPECT_EQ(_value_matching_after(lines, "8원", MONEY_RE), std::nullopt);
    EXPECT_EQ(_value_matching_after(lines, "계약보증금", MONEY_RE), std::nullopt);
}

TEST(ContractLineHelpers, CleansAtLineFeedsAndUnicodeBlanks) {
    // The carriage return before a line feed is trimmed like a blank. Lines that are empty after
    // trimming are dropped, so a value directly follows its label even when the text has blank
    // lines between them.
    EXPECT_EQ(_clean_lines("  공사명 \r\n\n\u3000\u00a0\n\t다리 공사\u3000\n"),
              (std::vector<std::string>{"공사명", "다리 공사"}));
    EXPECT_EQ(_clean_lines(""), std::vector<std::string>{});
    // Damaged UTF-8 is kept as it is, never dropped or cut.
    EXPECT_EQ(_clean_lines(" \xe3\x80 \n\xff"), (std::vector<std::string>{"\xe3\x80", "\xff"}));
}

}  // namespace
}  // namespace semir
