/*
 * Checks how the pages' HTML becomes wage entries and price notices, and how the look-ups then
 * choose among them by date. A saved page or a small one built in the test goes through a parser,
 * and the expect_ helpers compare the result field by field and in order. The readers of single
 * cells, for numbers, dates and notice groups, are also called directly with edge cases. The
 * look-ups are handed the parsed entries or schedule, so they need no server. The tests share no
 * changing state and can run in any order.
 */
#include "sources/construction_data_client.h"

#include "support/dates.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using semir::Date;
using semir::Decimal;

using semir::test::ymd;

// A file that cannot be opened reads as an empty string. The parsers take that for a page without
// tables, so a missing fixture appears as a wrong entry count.
std::string fixture(const char* name) {
    std::ifstream in(std::string(semir::test_paths::fixtures_dir) + "/institute/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// "" stands for an absent value.
std::string text_of(const std::optional<Decimal>& value) { return value ? value->to_string() : ""; }

// One wage row as a test expects it. The values are plain digits without commas, "" marking a
// group without a wage, and there must be six of them because expect_wages indexes them unchecked.
struct ExpectedWage {
    int year;
    std::string half;
    Date date;
    std::vector<std::string> values;  // the six groups in column order
};

// Entries are compared by position, so their order is tested too. The size is asserted first to
// keep the indexing in range; a failed ASSERT leaves only this helper, and the calling test goes
// on.
void expect_wages(const std::vector<semir::LaborWageEntry>& entries, const std::vector<ExpectedWage>& expected) {
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(entries[i].year, expected[i].year);
        EXPECT_EQ(entries[i].half, expected[i].half);
        EXPECT_EQ(entries[i].announce_date, expected[i].date);
        ASSERT_EQ(entries[i].values.size(), 6u);
        for (std::size_t g = 0; g < 6; ++g) {
            // Each value carries its group's name, which must follow the order of
            // CATEGORY_COLUMNS. A shifted column therefore fails even when the numbers happen to
            // agree.
            EXPECT_EQ(entries[i].values[g].first, semir::CATEGORY_COLUMNS[g]);
            EXPECT_EQ(text_of(entries[i].values[g].second), expected[i].values[g]) << entries[i].values[g].first;
        }
    }
}

// The saved page: a layout table around a menu table and the wage table, a charset declaration that
// is not true and bytes that are not UTF-8 outside the table. Its rows exercise every rule of the
// walk: an 8-cell row before any year, a year cell with a unit, a repeated half-year, a hyphenated
// date, blanks and no-break spaces around the points, "(132)<br>276,011", a dash and an empty cell.
TEST(LaborWagePage, ReadsTheWageRowsOfTheSavedPage) {
    // A blank or dashed cell leaves its group in place without a value: both rows with "" in the
    // fourth column still have six groups, and the later ones do not move up.
    expect_wages(semir::parse_labor_wage_html(fixture("labor_wages.html")),
                 {
                     {2022, "상반기", ymd(2022, 1, 1), {"240000", "245000", "270000", "", "370000", "220000"}},
                     {2024, "상반기", ymd(2024, 1, 1), {"260000", "265000", "290000", "310000", "390000", "240000"}},
                     {2024, "하반기", ymd(2024, 9, 1), {"271000", "276011", "300000", "", "400000", "250000"}},
                 });
}

// The five headings are enough for the table to be recognised, although a full row has nine cells.
// The rows go in unchanged, so the caller supplies the tr and td tags.
std::string wage_page(const std::string& rows) {
    return "<table><tr><th>년도</th><th>분기</th><th>발표일</th><th>전체직종</th><th>공사직종</th></tr>" + rows +
           "</table>";
}

TEST(LaborWagePage, RowRulesTakeTheFirstRowOfAHalfYearAndCountOnlyTdCells) {
    // Nine td cells are year, half, date and six wages. Eight are the same without the year, which
    // is then taken from the last row that had one.
    const std::string page = wage_page(
        // th cells are no cells: this row has 8 td and takes the remembered year
        "<tr><td>2021</td><td>하반기</td><td>2021.9.1</td><td>1</td><td>2</td><td>3</td><td>4</td><td>5</td>"
        "<td>6</td></tr>"
        "<tr><th>2099</th><td>상반기</td><td>2021.3.1</td><td>7</td><td>8</td><td>9</td><td>10</td><td>11</td>"
        "<td>12</td></tr>"
        // a second 2021 하반기 row with another date: dropped
        "<tr><td>하반기</td><td>2021.10.1</td><td>0</td><td>0</td><td>0</td><td>0</td><td>0</td><td>0</td></tr>"
        // a half that is neither: dropped
        "<tr><td>연간</td><td>2021.12.1</td><td>0</td><td>0</td><td>0</td><td>0</td><td>0</td><td>0</td></tr>"
        // cells nested inside a cell count too: the outer cell and the inner one make 9 in all
        "<tr><td>2020</td><td><span><b>하</b>반기</span></td><td>2020.7.1</td><td>1</td><td>1</td><td>1</td>"
        "<td><div><table><tr><td>5</td></tr></table></div></td><td>1</td></tr>");
    // The entries come out in date order, not page order: 2020 stands last on the page and first
    // here. In its row the fourth wage is the text of the outer cell, "5", and the fifth is the
    // nested cell's own "5", which gives 1, 1, 1, 5, 5, 1.
    expect_wages(semir::parse_labor_wage_html(page),
                 {
                     {2020, "하반기", ymd(2020, 7, 1), {"1", "1", "1", "5", "5", "1"}},
                     {2021, "상반기", ymd(2021, 3, 1), {"7", "8", "9", "10", "11", "12"}},
                     {2021, "하반기", ymd(2021, 9, 1), {"1", "2", "3", "4", "5", "6"}},
                 });
}

TEST(LaborWagePage, ACellWithMoreDigitsThanADecimalHoldsLeavesOnlyItsGroupWithoutAWage) {
    // 100,001 digits are too many for a Decimal. The reader must treat such a cell like a blank
    // one instead of letting the error end the whole page.
    const std::string huge(100001, '7');
    const std::string page =
        wage_page("<tr><td>2024</td><td>상반기</td><td>2024.1.1</td><td>260,000</td><td>" + huge +
                  "</td><td>290,000</td><td>310,000</td><td>390,000</td><td>240,000</td></tr>"
                  "<tr><td>하반기</td><td>2024.9.1</td><td>271,000</td><td>276,011</td><td>300,000</td><td>-</td>"
                  "<td>400,000</td><td>250,000</td></tr>");
    const auto entries = semir::parse_labor_wage_html(page);
    expect_wages(entries, {
                              {2024, "상반기", ymd(2024, 1, 1), {"260000", "", "290000", "310000", "390000", "240000"}},
                              {2024, "하반기", ymd(2024, 9, 1), {"271000", "276011", "300000", "", "400000", "250000"}},
                          });
    // The first-half entry is the one in force on this date, and its group has no wage, so the
    // answer is none. The later row is not affected.
    EXPECT_FALSE(semir::get_labor_wage(ymd(2024, 3, 1), "공사직종", entries));
    EXPECT_EQ(text_of(semir::get_labor_wage(ymd(2024, 10, 1), "공사직종", entries)), "276011");
}

TEST(LaborWagePage, APageWithoutTheWageTableGivesNoEntriesAndNoWage) {
    // This table has the first three headings but no wage columns, and must not be mistaken for
    // the wage table. The parser answers with an empty list and does not throw.
    const std::string page =
        "<html><body><table><tr><td>년도</td><td>분기</td><td>발표일</td></tr></table>"
        "<p>404 Not Found</p></body></html>";
    const auto entries = semir::parse_labor_wage_html(page);
    EXPECT_TRUE(entries.empty());
    // An empty list that is passed in counts as the data: the look-up answers that there is no
    // wage.
    EXPECT_FALSE(semir::get_labor_wage(ymd(2024, 6, 1), "공사직종", entries));
    EXPECT_TRUE(semir::parse_labor_wage_html("").empty());
    // The length is given because the text starts with a NUL byte, which would otherwise end it at
    // once. The eight bytes are NUL, 0xFF and an unfinished tag.
    EXPECT_TRUE(semir::parse_labor_wage_html(std::string("\0\xff<table", 8)).empty());
}

TEST(CleanNumber, ReadsTheFirstRunOfDigitsAfterAnOccupationCount) {
    // The steps run in a fixed order. "( 132 ) 276 , 011" loses its blanks to become
    // "(132)276,011", then the leading group, then the comma, and 276011 remains. "(1)(2)3" loses
    // only "(1)", and the first digits in "(2)3" are 2. Text without digits, or no cell at all,
    // gives no value rather than zero.
    const std::vector<std::pair<std::optional<std::string_view>, std::string>> cases = {
        {"(132)276,011", "276011"},
        {"276,011", "276011"},
        {"( 132 ) 276 , 011", "276011"},  // ordinary blanks go first
        {"276\u00A0011", "276"},          // but a no-break space stays and ends the run
        {"-", ""},
        {"", ""},
        {"(132)", ""},
        {"약 1,234원", "1234"},
        {"12(3)4", "12"},    // only a leading group is removed
        {"(1)(2)3", "2"},    // and only one
        {"(미확정 5", "5"},  // an unclosed parenthesis removes nothing
        {"0,012", "12"},
        {std::nullopt, ""},
    };
    for (const auto& [cell, expected] : cases) {
        EXPECT_EQ(text_of(semir::_clean_number(cell)), expected) << (cell ? *cell : "(absent)");
    }
}

TEST(ParseDate, ReadsTheFirstDottedDateWithBlanksAroundThePoints) {
    // The first place with four digits, a point, one or two digits, a point and one or two digits
    // decides, and only then is the calendar checked. In "2023.2.29 2024.1.1" the first place is
    // not a real day, so the result is none and the valid date behind it is not tried. A no-break
    // space counts as a blank here, unlike in _clean_number.
    const std::vector<std::pair<std::string, std::optional<Date>>> cases = {
        {"2024.1.1", ymd(2024, 1, 1)},
        {"2024. 9. 1", ymd(2024, 9, 1)},
        {"2024 .\u00A09 .\t1", ymd(2024, 9, 1)},
        {"발표 2024.03.31(일)", ymd(2024, 3, 31)},
        {"12024.1.2", ymd(2024, 1, 2)},    // the four digits just before the point
        {"2024.1.123", ymd(2024, 1, 12)},  // at most two digits of day
        {"2024-01-01", std::nullopt},
        {"2024/01/01", std::nullopt},
        {"2024.1", std::nullopt},
        {"2023.2.29", std::nullopt},
        {"2023.2.29 2024.1.1", std::nullopt},  // only the first date-like place counts
        {"0000.1.1", std::nullopt},
        {"2024.13.1", std::nullopt},
        {"2024..1.1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(semir::_parse_date(text), expected) << text;
    }
}

TEST(LaborWage, TakesTheLatestAnnouncementOnOrBeforeTheDate) {
    const auto entries = semir::parse_labor_wage_html(fixture("labor_wages.html"));
    // A wage stays in force until the next announcement, so the last day of 2023 still has the one
    // of January 2022. The date picks the entry first and the group is then read from that entry
    // alone: the dash of September 2024 gives no wage, although January's entry had one. An
    // unknown group also gives none.
    const std::vector<std::tuple<Date, std::string_view, std::string>> cases = {
        {ymd(2021, 12, 31), "공사직종", ""},  // before the first announcement
        {ymd(2022, 1, 1), "공사직종", "245000"}, {ymd(2023, 12, 31), "공사직종", "245000"},
        {ymd(2024, 1, 1), "공사직종", "265000"}, {ymd(2024, 8, 31), "전체직종", "260000"},
        {ymd(2024, 9, 1), "공사직종", "276011"}, {ymd(2030, 1, 1), "공사직종", "276011"},
        {ymd(2024, 9, 1), "국가유산직종", ""},  // its cell held a dash
        {ymd(2024, 9, 1), "없는직종", ""},
    };
    for (const auto& [date, group, expected] : cases) {
        EXPECT_EQ(text_of(semir::get_labor_wage(date, group, entries)), expected)
            << semir::format_date(date) << " " << group;
    }
}

TEST(LaborWage, AmongEqualAnnouncementDatesTheFirstEntryCounts) {
    // Built by hand with a single group each, which also shows that the look-up finds a group by
    // its name, not by its column. With both dates on 2024-01-01 the answer is 100, so a later
    // entry replaces an earlier one only if its date is later.
    std::vector<semir::LaborWageEntry> entries(2);
    entries[0] = {2024, "상반기", ymd(2024, 1, 1), {{"공사직종", Decimal(100)}}};
    entries[1] = {2024, "하반기", ymd(2024, 1, 1), {{"공사직종", Decimal(200)}}};
    EXPECT_EQ(text_of(semir::get_labor_wage(ymd(2024, 2, 1), "공사직종", entries)), "100");
}

// One notice as a test expects it. Year and date are separate because the page states them
// separately and they may disagree.
struct ExpectedNotice {
    int year;
    std::string half;
    Date date;
    std::string notice_number;
};

// Compares by position, so the order within a group is tested as well. The size is asserted first
// to keep the indexing in range.
void expect_notices(const std::vector<semir::MarketPriceNotice>& notices, const std::vector<ExpectedNotice>& expected) {
    ASSERT_EQ(notices.size(), expected.size());
    for (std::size_t i = 0; i < notices.size(); ++i) {
        SCOPED_TRACE("notice " + std::to_string(i));
        EXPECT_EQ(notices[i].year, expected[i].year);
        EXPECT_EQ(notices[i].half, expected[i].half);
        EXPECT_EQ(notices[i].announce_date, expected[i].date);
        EXPECT_EQ(notices[i].notice_number, expected[i].notice_number);
    }
}

// The saved page: a layout table around two notice tables; the second starts with a 3-cell row that
// takes the year of the first table's last year row, and holds rows without a year digit, with a
// hyphenated date, of no group, and of two groups at once.
TEST(MarketPriceNoticePage, ReadsTheNoticeTablesInsideALayoutTable) {
    const semir::MarketPriceSchedule schedule = semir::parse_standard_market_price_html(fixture("market_notices.html"));
    // The schedule has these four groups in this fixed order, whatever order the page lists its
    // notices in.
    ASSERT_EQ(schedule.groups.size(), 4u);
    EXPECT_EQ(schedule.groups[0].label, "정보통신공사(G5)");
    EXPECT_EQ(schedule.groups[1].label, "전기공사(G4)");
    EXPECT_EQ(schedule.groups[2].label, "항만·어항(별도 항목)");
    EXPECT_EQ(schedule.groups[3].label, "토목·건축·기계(G1/G2/G3)");
    // The joint notice naming 국토교통부 as well appears only here and not in the civil engineering
    // group, so a row belongs to one group at most.
    expect_notices(schedule.groups[0].notices,
                   {
                       {2023, "상반기", ymd(2023, 1, 1), "국토교통부·정보통신 공동 공고"},
                       {2024, "상반기", ymd(2024, 1, 1), "과학기술정보통신부 공고 제2023-100호"},
                   });
    expect_notices(schedule.groups[1].notices, {{2024, "상반기", ymd(2024, 1, 5), "산업통상자원부 공고 제2024-5호"}});
    // The year 2024 stands beside a date in 2023: the year comes from the year cell, its own or a
    // remembered one, and is not derived from the date or checked against it.
    expect_notices(schedule.groups[2].notices, {{2024, "하반기", ymd(2023, 7, 1), "해양수산부 고시 제2023-50호"}});
    // The last notice keeps its no-break space, so notice numbers are not normalised and a
    // comparison must use the same character.
    expect_notices(schedule.groups[3].notices,
                   {
                       {2023, "상반기", ymd(2023, 1, 1), "국토교통부 공고 제2022-999호"},
                       {2024, "상반기", ymd(2024, 1, 1), "국토교통부 공고 제2023-1234호"},
                       {2024, "하반기", ymd(2024, 7, 1), "국토교통부\u00A0공고 제2024-700호"},
                   });
}

TEST(MarketPriceNoticePage, APageWithoutNoticeTablesGivesFourEmptyGroups) {
    // The groups exist even when nothing was found, so code that goes through them needs no
    // special case. The last page has two of the headings but lacks 표준시장단가집, and its table is not
    // taken for a notice table.
    for (const std::string& page : {std::string("<p>점검 중입니다</p>"), std::string(),
                                    std::string("<table><tr><td>년도</td><td>발표일</td></tr></table>")}) {
        const auto schedule = semir::parse_standard_market_price_html(page);
        ASSERT_EQ(schedule.groups.size(), 4u);
        for (const auto& group : schedule.groups) EXPECT_TRUE(group.notices.empty()) << group.label;
    }
}

TEST(MarketPriceNoticePage, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    // The row is still sorted into its group because 국토교통부 in front of the invalid bytes stays
    // intact.
    const std::string page =
        "<table><tr><th>년도</th><th>발표일</th><th>표준시장단가집</th></tr>"
        "<tr><td>2024</td><td>상반기</td><td>2024.1.2</td><td>국토교통부 \xB0\xF8\xB0\xED</td>"
        "</tr></table>";
    const auto schedule = semir::parse_standard_market_price_html(page);
    // Each of the four invalid bytes becomes one replacement character; they are neither dropped
    // nor merged.
    expect_notices(schedule.notices_of(semir::GROUP_CIVIL_BUILDING_MECHANICAL),
                   {{2024, "상반기", ymd(2024, 1, 2), "국토교통부 \uFFFD\uFFFD\uFFFD\uFFFD"}});
}

TEST(NoticeClassification, TheFirstGroupWithAKeywordWins) {
    // Two texts name two groups at once. Telecom and port both win over 국토교통부, so the civil
    // engineering group has to be tried after them; moving it forward would change where joint
    // notices go. A text without a keyword belongs to no group.
    const std::vector<std::pair<std::string, std::optional<std::string_view>>> cases = {
        {"국토교통부 공고 제2024-1호", semir::GROUP_CIVIL_BUILDING_MECHANICAL},
        {"국토교통부·정보통신 공동 공고", semir::GROUP_TELECOM},
        {"과학기술정보통신부 공고", semir::GROUP_TELECOM},
        {"산업통상자원부 공고", semir::GROUP_ELECTRICAL},
        {"한국전력산업 공고", semir::GROUP_ELECTRICAL},
        {"기후에너지환경부 공고", semir::GROUP_ELECTRICAL},
        {"해양수산부·국토교통부 공고", semir::GROUP_PORT_FISHERY},
        {"조달청 공고", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(semir::_classify_notice_group(text), expected) << text;
}

TEST(ApplicableNotice, TakesTheLatestNoticeOfTheGroupOnOrBeforeTheDate) {
    const auto schedule = semir::parse_standard_market_price_html(fixture("market_notices.html"));
    // Each group has its own timeline: on 2024-01-04 the electrical group has no notice yet,
    // though the civil engineering group has had one since January 1. The day of the announcement
    // itself already counts, and an unknown label gives none.
    const std::vector<std::tuple<std::string_view, Date, std::string>> cases = {
        {semir::GROUP_CIVIL_BUILDING_MECHANICAL, ymd(2022, 12, 31), ""},
        {semir::GROUP_CIVIL_BUILDING_MECHANICAL, ymd(2023, 1, 1), "국토교통부 공고 제2022-999호"},
        {semir::GROUP_CIVIL_BUILDING_MECHANICAL, ymd(2024, 6, 30), "국토교통부 공고 제2023-1234호"},
        {semir::GROUP_CIVIL_BUILDING_MECHANICAL, ymd(2025, 1, 1), "국토교통부\u00A0공고 제2024-700호"},
        {semir::GROUP_ELECTRICAL, ymd(2024, 1, 4), ""},
        {semir::GROUP_ELECTRICAL, ymd(2024, 1, 5), "산업통상자원부 공고 제2024-5호"},
        {"없는 그룹", ymd(2025, 1, 1), ""},
    };
    for (const auto& [label, date, expected] : cases) {
        // No notice is a normal answer here, shown as "" so that it can stand in the table of
        // cases.
        const auto notice = semir::get_applicable_notice(label, date, schedule);
        EXPECT_EQ(notice ? notice->notice_number : "", expected) << label << " " << semir::format_date(date);
    }
}

TEST(ApplicableNotice, AmongEqualDatesTheFirstInTheListCounts) {
    // Both notices have the same year, half and date and differ only in their text, so nothing but
    // their position in the list can decide.
    semir::MarketPriceSchedule schedule;
    schedule.groups.push_back({std::string(semir::GROUP_TELECOM),
                               {{2024, "상반기", ymd(2024, 1, 1), "첫째"}, {2024, "상반기", ymd(2024, 1, 1), "둘째"}}});
    EXPECT_EQ(semir::get_applicable_notice(semir::GROUP_TELECOM, ymd(2024, 3, 1), schedule)->notice_number, "첫째");
}

}  // namespace
