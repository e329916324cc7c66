// The bill-of-quantities parser: on rows of cells, and on the workbooks LibreOffice wrote.

#include "sources/breakdown_parser.h"

#include "platform/documents/workbook_reader.h"
#include "platform/documents/xls/xls_reader.h"
#include "platform/documents/xlsx/xlsx_reader.h"

#include "package_builder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace semir {
namespace {

using Rows = std::vector<BreakdownRow>;

// Short builders keep the tables of rows below readable: T makes a text cell, N a floating-point
// cell and W a whole number given as digits. The kind matters to the results, since N(12.0) reads
// as "12.0" but W("12") as "12".
BreakdownCell T(std::string text) { return BreakdownCell::of_text(std::move(text)); }
BreakdownCell N(double value) { return BreakdownCell::of_double(value); }
BreakdownCell W(std::string_view digits) { return BreakdownCell::of_whole_number(digits); }
// A default-constructed cell stands for a blank one, so that later columns keep their positions in
// a row.
const BreakdownCell _{};

// Absent gets a text of its own, so an expectation can tell a missing amount from a zero.
std::string text_of(const std::optional<Decimal>& value) { return value ? value->to_string() : "(absent)"; }

// A priced item row with every column up to the total amount.
BreakdownRow item(const BreakdownCell& name, const BreakdownCell& size_grade, const BreakdownCell& quantity,
                  const BreakdownCell& unit, const BreakdownCell& total_unit_price) {
    // The fixed unit prices are 10, 20 and 5, with the amounts 100, 200 and 50 beside them and 350
    // as the total amount. Items built here therefore show "|10|20|5|" in describe unless a test
    // overwrites those cells. The row has exactly 12 cells, the fewest a priced item may have.
    return {name,    size_grade, quantity, unit,    W("10"),          W("100"),
            W("20"), W("200"),   W("5"),   W("50"), total_unit_price, W("350")};
}

// Title, both header rows and a grand-total row, then `body`.
Rows bill(const Rows& body) {
    // These four rows fix the positions that tests rely on: the header is at index 1, the grand
    // totals are at index 3, and the first row of `body` is row 5 of the sheet.
    Rows rows = {
        {T("도 급 내 역 서")},
        {T("공 종 명"), T("규 격"), T("수 량"), T("단 위"), T("재 료 비"), _, T("노 무 비"), _, T("경 비"), _,
         T("합 계"), _, T("비 고")},
        {_, _, _, _, T("단가"), T("금액"), T("단가"), T("금액"), T("단가"), T("금액"), T("단가"), T("금액")},
        {T("총 공 사 비"), _, W("1"), T("식"), _, W("1000"), _, W("2000"), _, W("300"), _, W("3300")},
    };
    rows.insert(rows.end(), body.begin(), body.end());
    return rows;
}

// Joins the fields into one line, so a mismatch shows the whole item at once. Decimals are
// compared by their text, which makes "12" and "12.0" differ. The sheet row is not included and
// needs its own check.
std::string describe(const BreakdownLineItem& line) {
    return line.name + "|" + line.size_grade + "|" + line.quantity.to_string() + "|" + line.unit + "|" +
           line.material_unit_price.to_string() + "|" + line.labor_unit_price.to_string() + "|" +
           line.expense_unit_price.to_string() + "|" + line.total_unit_price.to_string();
}

std::vector<std::string> describe(const std::vector<BreakdownLineItem>& lines) {
    std::vector<std::string> out;
    for (const BreakdownLineItem& line : lines) out.push_back(describe(line));
    return out;
}

// A one-sheet .xlsx named "내역서" holding `rows` (sheet XML), parsed as a bill of quantities.
BreakdownParseResult parse_bill_sheet(const std::string& file_name, const std::string& rows) {
    const test::TempDir folder;
    // The folder object outlives the parse, and the result is returned by value, so nothing the
    // caller gets depends on the file's path.
    const std::filesystem::path path = folder / file_name;
    test::write_xlsx(path, {{"내역서", rows}});
    return parse_breakdown_file(path);
}

// The cells E to L (the unit prices and amounts) of sheet row `row`, each holding `value`.
std::string price_and_amount_cells(int row, const std::string& value) {
    // Gives bare cells without a row element around them: the caller opens the row, with the same
    // number, and closes it.
    std::string cells;
    for (const char* column : {"E", "F", "G", "H", "I", "J", "K", "L"}) {
        cells += "<c r=\"" + std::string(column) + std::to_string(row) + "\"><v>" + value + "</v></c>";
    }
    return cells;
}

// ---- the cell readings ----

TEST(BreakdownCells, AFloatingPointNumberReadsThroughItsShortestText) {
    struct Case {
        double value;
        const char* text;
    };
    // The pairs around the limits show where the notation changes: 1e15 and 1e-4 are still written
    // plainly, 1e16 and 1e-5 with an exponent. Negative zero keeps its sign, and 830.5 * 0.1 keeps
    // the binary rounding that makes it 83.05000000000001.
    const Case cases[] = {
        {12.0, "12.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1e-4, "0.0001"},
        {1e-5, "1e-05"},
        {4252243.050000001, "4252243.050000001"},
        {830.5 * 0.1, "83.05000000000001"},
        {1.2345678901234567e+20, "1.2345678901234567e+20"},
        {5e-324, "5e-324"},
    };
    for (const Case& c : cases) {
        const BreakdownCell cell = N(c.value);
        EXPECT_EQ(cell.text, c.text);
        // The same number the exact type makes of the double.
        const std::optional<Decimal> read = _to_decimal(cell);
        // Reading goes through the cell's text, while from_double takes the number directly; both
        // must give the same digits and exponent, not merely equal values.
        ASSERT_TRUE(read.has_value()) << c.text;
        const Decimal direct = Decimal::from_double(c.value);
        EXPECT_EQ(read->to_string(), direct.to_string()) << c.text;
    }
    // Values that are not finite still get a text, though NumberReading below shows that they do
    // not count as numbers.
    EXPECT_EQ(N(std::numeric_limits<double>::quiet_NaN()).text, "nan");
    EXPECT_EQ(N(-std::numeric_limits<double>::infinity()).text, "-inf");
}

// The numbers a bill holds (whole won, prices and quantities of a few decimal places, products
// that missed by one unit in the last place) print in plain notation with the shortest digits that
// read back as the same double, whichever way the digits are found.
TEST(BreakdownCells, EveryNumberPrintsItsShortestDigitsAndReadsBack) {
    // Fixed values at the awkward places: the integers around 2^52 and just under 2^53, 0.0001 as
    // the smallest power of ten in plain notation, 9999999999999998 as the last double before
    // 1e16, and results such as 0.1 + 0.2 that need 17 digits.
    std::vector<double> values = {
        1.0,
        7106594.0,
        4503599627370495.0,
        4503599627370497.0,
        9007199254740991.0,
        9999999999999998.0,
        0.0001,
        0.00010000000000000002,
        0.5,
        0.05,
        1234.56,
        830.5 * 0.1,
        0.1 + 0.2,
        1.0 / 3.0,
        450359962737.0497,
        45035996273.70497,
        123456789.12345679,
        2.675,
        1e-3 * 3,
    };
    // A constant seed makes a failure repeatable. The raw generator is used with a remainder,
    // because the standard fixes its sequence but leaves that of the distributions to the library.
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 20000; ++i) {
        // A whole number below ten billion is divided by a power of ten to give a decimal of up to
        // nine places: 1234567890 with scale 1000 becomes 1234567.89.
        const auto whole = static_cast<double>(random() % 10000000000ULL);
        const double scale[] = {1.0, 10.0, 100.0, 1000.0, 1e4, 1e6, 1e8, 1e9};
        values.push_back(whole / scale[random() % std::size(scale)]);
        // This draws a scale of its own, so it is usually not 1.1 times the value just added.
        values.push_back(whole / scale[random() % std::size(scale)] * 1.1);  // a computed product
    }
    for (const double positive : values) {
        for (const double value : {positive, -positive}) {
            const std::string text = N(value).text;
            double read_back = 0.0;
            // The result of from_chars is not examined: read_back starts at 0.0, so a text that
            // cannot be read shows up as a mismatch for these nonzero values.
            std::from_chars(text.data(), text.data() + text.size(), read_back);
            EXPECT_EQ(read_back, value) << text;
            std::array<char, 64> shortest{};
            // Without a precision argument, to_chars gives the fewest digits that read back as the
            // same double, which makes it an independent reference for the digits in the cell's
            // text.
            const auto end = std::to_chars(shortest.begin(), shortest.end(), value, std::chars_format::scientific).ptr;
            // Reduces both notations to their bare significant digits, dropping exponent, sign,
            // point and outer zeros. For 7106594 the cell text "7106594.0" and the reference
            // "7.106594e+06" both become "7106594"; for 0.05, "0.05" and "5e-02" both become "5".
            const auto significant = [](std::string_view digits) {
                digits = digits.substr(0, digits.find('e'));
                std::string kept;
                for (const char c : digits) {
                    if (c >= '0' && c <= '9') kept += c;
                }
                kept.erase(0, kept.find_first_not_of('0'));
                kept.erase(kept.find_last_not_of('0') + 1);
                return kept;
            };
            EXPECT_EQ(significant(text), significant(std::string_view(shortest.data(), end))) << text;
            // Digits alone would not reveal the notation, so these two checks demand plain form
            // with a point, even for a whole number.
            EXPECT_EQ(text.find('e'), std::string::npos) << text;
            EXPECT_NE(text.find('.'), std::string::npos) << text;
            // Read as a decimal, the same coefficient and exponent as its text.
            EXPECT_EQ(_to_decimal(N(value))->to_string(), Decimal::parse(text).to_string()) << text;
        }
    }
}

TEST(BreakdownCells, NumberReading) {
    struct Case {
        BreakdownCell cell;
        const char* expected;  // Decimal text, or "(absent)"
    };
    // Surrounding blanks are ignored and trailing zeros kept, so " 12.50 " gives "12.50". A
    // thousands separator makes a text unreadable instead of being skipped, and the words for
    // not-a-number and infinity are absent like any other word. Whole numbers lose leading zeros
    // and the sign of zero, yet keep all 30 digits of the last case, far more than a double could
    // hold.
    const Case cases[] = {
        {_, "(absent)"},
        {T(""), "(absent)"},
        {T("   "), "(absent)"},
        {T(" 12.50 "), "12.50"},
        {T("\u300012\u3000"), "12"},  // ideographic spaces around it
        {T("1,000"), "(absent)"},
        {T("1e3"), "1E+3"},
        {T("abc"), "(absent)"},
        {T("NaN"), "(absent)"},
        {T("Infinity"), "(absent)"},
        {N(12.0), "12.0"},
        {N(0.1), "0.1"},
        {N(std::numeric_limits<double>::quiet_NaN()), "(absent)"},
        {N(std::numeric_limits<double>::infinity()), "(absent)"},
        {W("12"), "12"},
        {W("007"), "7"},
        {W("-0"), "0"},
        {W("123456789012345678901234567890"), "123456789012345678901234567890"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_of(_to_decimal(c.cell)), c.expected) << "'" << c.cell.text << "'";
    }
}

TEST(BreakdownCells, HeaderTestRemovesOrdinarySpacesOnly) {
    struct Case {
        BreakdownCell cell;
        const char* expected;
    };
    // Blanks at the ends go whatever their kind, including ideographic and no-break spaces, but
    // between the characters just the ordinary space is removed. The case with ideographic spaces
    // inside therefore keeps them and would not match the header word.
    const Case cases[] = {
        {_, ""},
        {T("공 종 명"), "공종명"},
        {T("  공종명\t\n"), "공종명"},
        {T("\u3000공 종 명\u00a0"), "공종명"},
        {T("공\u3000종\u3000명"), "공\u3000종\u3000명"},
        {N(3.0), "3.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(_norm(c.cell), c.expected) << "'" << c.cell.text << "'";
}

// ---- the row parser ----

TEST(BreakdownRows, ReadsTheGrandTotalsAndThePricedItems) {
    // Of the five body rows two are items. The lump sum, the empty row and the note are passed
    // over without a warning, and the empty row does not end the reading.
    const BreakdownParseResult result = parse_breakdown_rows(bill({
        {T("1. 토공사"), _, W("1"), T("식"), _, W("1000"), _, W("2000"), _, W("300"), _, W("3300")},
        item(T(" 터파기 "), T("토사\u3000"), W("1250"), T(" ㎥ "), N(4050.5)),
        {},
        item(T("되메우기"), _, N(830.5), T("㎥"), N(0.1)),
        {T("※ 부가가치세 별도")},
    }));
    // The grand totals come from the amount columns of the row at index 3, cells 5, 7, 9 and 11,
    // not from adding up the items.
    EXPECT_EQ(text_of(result.grand_material_cost), "1000");
    EXPECT_EQ(text_of(result.grand_labor_cost), "2000");
    EXPECT_EQ(text_of(result.grand_expense_cost), "300");
    EXPECT_EQ(text_of(result.grand_total), "3300");
    EXPECT_EQ(describe(result.line_items), (std::vector<std::string>{
                                               "터파기|토사|1250|㎥|10|20|5|4050.5",
                                               "되메우기||830.5|㎥|10|20|5|0.1",
                                           }));
    // Each item knows the row of the sheet it stands in, as the spreadsheet numbers it.
    ASSERT_EQ(result.line_items.size(), 2u);
    // The body starts at row 5 with the lump sum, so the first item is in row 6; the empty row 7
    // is counted too, which puts the second in row 8.
    EXPECT_EQ(result.line_items[0].sheet_row, 6u);
    EXPECT_EQ(result.line_items[1].sheet_row, 8u);
    EXPECT_TRUE(result.parse_warnings.empty());
}

TEST(BreakdownRows, LeafRowTests) {
    // One row tried by itself; `what` names it when the expectation fails.
    struct Case {
        const char* what;
        BreakdownRow row;
        bool is_item;
    };
    // An item has 12 cells, so these two rows have 11 and 13, one on either side of the minimum.
    // The short row loses its total amount, a cell that describe does not show, and is refused all
    // the same.
    BreakdownRow short_row = item(T("짧은 행"), _, W("2"), T("EA"), W("7500"));
    short_row.pop_back();
    BreakdownRow long_row = item(T("긴 행"), _, W("2"), T("EA"), W("7500"));
    long_row.push_back(T("비고"));
    // A row is an item if it has at least 12 cells, a name, a unit other than 식, a quantity above
    // zero and a total unit price that is a number other than zero. The kind of a zero matters:
    // the number 0 as a name or unit counts as blank, while the text "0" is a valid name.
    const Case cases[] = {
        {"a priced item", item(T("터파기"), _, W("3"), T("㎥"), W("100")), true},
        {"a lump sum, whatever its prices", item(T("가설공사"), _, W("1"), T("식"), W("100")), false},
        {"a lump sum with blanks around its unit", item(T("가설공사"), _, W("1"), T(" 식\u3000"), W("100")), false},
        {"quantity 0", item(T("거푸집"), _, W("0"), T("㎡"), W("100")), false},
        {"a negative quantity", item(T("거푸집"), _, N(-2.0), T("㎡"), W("100")), false},
        {"quantity typed as the text 1,000", item(T("철근"), _, T("1,000"), T("ton"), W("100")), false},
        {"quantity as text with blanks", item(T("철근"), _, T(" 12 "), T("ton"), W("100")), true},
        {"no unit", item(T("잡자재"), _, W("1"), _, W("100")), false},
        {"an empty unit", item(T("잡자재"), _, W("1"), T("  "), W("100")), false},
        {"a unit that is the number 0", item(T("잡자재"), _, W("1"), N(0.0), W("100")), false},
        {"total unit price 0", item(T("운반비"), _, W("3"), T("회"), W("0")), false},
        {"no total unit price", item(T("운반비"), _, W("3"), T("회"), _), false},
        {"a total unit price that is not a number", item(T("운반비"), _, W("3"), T("회"), T("별도")), false},
        {"fewer than 12 cells", short_row, false},
        {"more than 12 cells", long_row, true},
        {"no name", item(_, _, W("3"), T("회"), W("100")), false},
        {"a name that is the number 0", item(W("0"), _, W("3"), T("회"), W("100")), false},
        {"a name of ideographic spaces", item(T("\u3000\u3000"), _, W("3"), T("회"), W("100")), false},
        {"a name that is the text 0", item(T("0"), _, W("3"), T("회"), W("100")), true},
        {"a name that is a number", item(W("5"), _, W("3"), T("회"), W("100")), true},
        {"an empty row", {}, false},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh bill, whose own grand-total row has the unit 식 and so never adds
        // to the count.
        const BreakdownParseResult result = parse_breakdown_rows(bill({c.row}));
        EXPECT_EQ(result.line_items.size(), c.is_item ? 1u : 0u) << c.what;
    }
}

TEST(BreakdownRows, ItemFieldsTakeTextsTrimmedAndMissingPricesAsZero) {
    // Numbers in the name and size columns become their cell text, hence "5.0" and "300.0" in the
    // expected line.
    BreakdownRow row = item(N(5.0), N(300.0), N(12.0), T("EA"), N(0.1));
    // A blank price and one that is a word both become 0, while " 3.50 " is read with its trailing
    // zero. This leniency covers the three component prices; a total unit price that cannot be
    // read drops the row, as LeafRowTests shows.
    row[COL_MATERIAL_PRICE] = _;
    row[COL_LABOR_PRICE] = T("별도");
    row[COL_EXPENSE_PRICE] = T(" 3.50 ");
    // The number 0 as a size reads as no size, but the text "0" is kept, the same distinction that
    // applies to names.
    BreakdownRow zero_size_grade = item(T("b"), W("0"), W("1"), T("m"), W("1"));
    BreakdownRow text_zero_size_grade = item(T("c"), T("0"), W("1"), T("m"), W("1"));
    const BreakdownParseResult result = parse_breakdown_rows(bill({row, zero_size_grade, text_zero_size_grade}));
    EXPECT_EQ(describe(result.line_items), (std::vector<std::string>{
                                               "5.0|300.0|12.0|EA|0|0|3.50|0.1",
                                               "b||1|m|10|20|5|1",
                                               "c|0|1|m|10|20|5|1",
                                           }));
}

TEST(BreakdownRows, FindsTheHeaderByItsFirstCell) {
    struct Case {
        Rows rows;
        std::optional<std::size_t> expected;
    };
    // Expected positions count from zero. The header word must fill the first cell: in the second
    // case the row at index 1 has it one column to the right and is passed over for index 2.
    // Longer or shorter words do not match, and of two headers the first wins.
    const Case cases[] = {
        {{{T("제목")}, {T("공 종 명")}}, 1},         {{{}, {_, T("공종명")}, {T("  공종명 ")}}, 2},
        {{{T("공\u3000종\u3000명")}}, std::nullopt}, {{{T("공종")}, {T("공종명칭")}}, std::nullopt},
        {{{T("공종명")}, {T("공종명")}}, 0},         {{}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(_find_header_row(c.rows), c.expected);
}

TEST(BreakdownRows, WithoutAHeaderOnlyTheWarningIsReturned) {
    // The second row starts with a similar label, 공사명, which must not be taken for the header.
    const BreakdownParseResult result = parse_breakdown_rows({{T("표지")}, {T("공사명"), T("○○ 도로")}});
    EXPECT_FALSE(result.grand_total || result.grand_material_cost || result.grand_labor_cost ||
                 result.grand_expense_cost);
    EXPECT_TRUE(result.line_items.empty());
    EXPECT_EQ(result.parse_warnings,
              std::vector<std::string>{
                  "'공종명' 헤더 행을 찾지 못했습니다 — 예상한 내역서 형식이 아닌 것 같습니다. 다른 형식의 파일이거나 "
                  "시트 구조가 다를 수 있습니다."});
}

TEST(BreakdownRows, AHeaderInTheLastTwoRowsHasNoDataRow) {
    // Data starts two rows below the header, because the row between them holds the second line of
    // headings. The header at index 1 of 2 rows and the one at index 0 of 2 rows both leave
    // nothing at that place, and both give the same warning.
    for (const Rows& rows : {Rows{{T("제목")}, {T("공종명")}}, Rows{{T("공종명")}, {_, _, _, _, T("단가")}}}) {
        const BreakdownParseResult result = parse_breakdown_rows(rows);
        EXPECT_FALSE(result.grand_total.has_value());
        EXPECT_EQ(result.parse_warnings, std::vector<std::string>{"헤더 다음에 데이터 행이 없습니다."});
    }
}

TEST(BreakdownRows, AShortGrandTotalRowLeavesTheLaterAmountsAbsent) {
    Rows rows = bill({});
    // Replaces the grand-total row that bill() put at index 3. Eight cells reach index 7, so
    // material (5) and labour (7) are there, but expenses (9) and the total (11) lie beyond the
    // end and must be absent, not zero.
    rows[3] = {T("총 공 사 비"), _, W("1"), T("식"), _, W("1000"), _, W("2000")};  // 8 cells
    const BreakdownParseResult result = parse_breakdown_rows(rows);
    EXPECT_EQ(text_of(result.grand_material_cost), "1000");
    EXPECT_EQ(text_of(result.grand_labor_cost), "2000");
    EXPECT_FALSE(result.grand_expense_cost.has_value());
    EXPECT_FALSE(result.grand_total.has_value());
}

TEST(BreakdownRows, WithoutItemsTheGrandTotalsStayAndAWarningIsAdded) {
    // The one body row is a lump sum, so the sheet is well formed but has nothing to list.
    const BreakdownParseResult result = parse_breakdown_rows(bill({
        {T("1. 토공사"), _, W("1"), T("식"), _, W("1000"), _, W("2000"), _, W("300"), _, W("3300")},
    }));
    EXPECT_EQ(text_of(result.grand_total), "3300");
    EXPECT_TRUE(result.line_items.empty());
    EXPECT_EQ(result.parse_warnings,
              std::vector<std::string>{
                  "품목 라인(리프 행)을 하나도 찾지 못했습니다 — 내역서 구조가 예상과 다를 수 있습니다."});
}

// ---- workbooks written by LibreOffice ----

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(test_paths::fixtures_dir) / "breakdown" / name;
}

// What one saved copy of the bill should give; totals and items are texts, so differences in
// decimal places count as differences.
struct ExpectedFile {
    const char* file;
    std::vector<const char*> totals;  // material, labour, expenses, total
    std::vector<std::string> items;
};

TEST(BreakdownFiles, XlsxAndXlsOfTheSameBillReadAlike) {
    // The same bill saved twice. The xlsx writes whole numbers as digits; the legacy file holds
    // doubles, so its whole numbers read with one decimal place and its sums keep the binary
    // rounding that LibreOffice hid when it wrote the xlsx. Its rows are as wide as the sheet, so
    // the short row at the end counts there.
    const ExpectedFile cases[] = {
        {"breakdown.xlsx",
         {"3911000", "8276160", "1066808.05", "13253968.05"},
         {"터파기|토사, 백호 0.7㎥|1250|㎥|0|3200|850.5|4050.5", "되메우기|인력 50%|830.5|㎥|0|5120|0.1|5120.1",
          "잔토처리||12|㎥|1500|2000|300|3800", "레미콘|25-24-150|48|㎥|81000|0|0|81000"}},
        {"breakdown.xls",
         {"3911000.0", "8276160.0", "1066808.05", "13253968.05"},
         {"터파기|토사, 백호 0.7㎥|1250.0|㎥|0.0|3200.0|850.5|4050.5",
          "되메우기|인력 50%|830.5|㎥|0.0|5120.0|0.1|5120.1", "잔토처리||12.0|㎥|1500.0|2000.0|300.0|3800.0",
          "레미콘|25-24-150|48.0|㎥|81000.0|0.0|0.0|81000.0", "※ 참고 단가||2.0|EA|0.0|0.0|0.0|7500.0"}},
    };
    // The totals are matched by position, so their order in the table has to follow the four
    // checks here.
    for (const ExpectedFile& c : cases) {
        const BreakdownParseResult result = parse_breakdown_file(fixture(c.file));
        EXPECT_EQ(text_of(result.grand_material_cost), c.totals[0]) << c.file;
        EXPECT_EQ(text_of(result.grand_labor_cost), c.totals[1]) << c.file;
        EXPECT_EQ(text_of(result.grand_expense_cost), c.totals[2]) << c.file;
        EXPECT_EQ(text_of(result.grand_total), c.totals[3]) << c.file;
        EXPECT_EQ(describe(result.line_items), c.items) << c.file;
        EXPECT_TRUE(result.parse_warnings.empty()) << c.file;
    }
}

// Picks the reader by the path, so that a test can drive parse_breakdown_workbook directly. The
// caller owns the reader.
std::unique_ptr<WorkbookReader> open_workbook(const std::filesystem::path& path) {
    if (is_legacy_workbook_path(path)) return std::make_unique<XlsWorkbook>(path);
    return std::make_unique<XlsxWorkbook>(path);
}

// Items handed out as they are found are the items otherwise kept, in the same order; each comes
// with the grand totals already read, and the rest of the result is the same.
TEST(BreakdownFiles, ItemsHandedOutAsFoundAreTheItemsKept) {
    // The four files cover both formats with items, a bill with totals but no items, and a
    // workbook without a header, where the callback has nothing to receive.
    for (const char* file : {"breakdown.xls", "breakdown.xlsx", "totals_only.xls", "no_breakdown_sheet.xlsx"}) {
        const WorkbookFormat format =
            is_legacy_workbook_path(fixture(file)) ? WorkbookFormat::legacy_xls : WorkbookFormat::xlsx;
        // Each parse opens its own workbook, and the temporary owner lives until the end of the
        // full expression, which is after the parse returns. This result has to exist before the
        // second parse, since the callback compares against it.
        const BreakdownParseResult kept = parse_breakdown_workbook(*open_workbook(fixture(file)), format);
        std::vector<BreakdownLineItem> handed;
        const BreakdownParseResult streamed =
            parse_breakdown_workbook(*open_workbook(fixture(file)), format,
                                     [&](const BreakdownParseResult& so_far, const BreakdownLineItem& item) {
                                         // Checked inside the callback, because a caller that
                                         // writes items as they arrive needs the totals before the
                                         // first one, not just at the end.
                                         EXPECT_EQ(text_of(so_far.grand_total), text_of(kept.grand_total)) << file;
                                         // Stores a copy, so the comparison afterwards does not
                                         // rely on the reference staying valid after the call.
                                         handed.push_back(item);
                                     });
        EXPECT_EQ(describe(handed), describe(kept.line_items)) << file;
        // Items given to the callback must not be collected as well, or a large bill would be held
        // in memory regardless.
        EXPECT_TRUE(streamed.line_items.empty()) << file;
        EXPECT_EQ(text_of(streamed.grand_material_cost), text_of(kept.grand_material_cost)) << file;
        EXPECT_EQ(text_of(streamed.grand_total), text_of(kept.grand_total)) << file;
        EXPECT_EQ(streamed.parse_warnings, kept.parse_warnings) << file;
    }
}

TEST(BreakdownFiles, WithoutABillSheetTheFirstSheetIsRead) {
    // The fallback sheet has no header row either, so the file is not refused but yields an empty
    // result with one warning.
    const BreakdownParseResult result = parse_breakdown_file(fixture("no_breakdown_sheet.xlsx"));
    EXPECT_FALSE(result.grand_total.has_value());
    EXPECT_TRUE(result.line_items.empty());
    ASSERT_EQ(result.parse_warnings.size(), 1u);
    // rfind with start position 0 can match at the very beginning alone, which makes this a test
    // of the prefix without repeating the whole message.
    EXPECT_EQ(result.parse_warnings.front().rfind("'공종명' 헤더 행을 찾지 못했습니다", 0), 0u);
}

TEST(BreakdownFiles, TheExtensionChoosesTheReader) {
    test::TempDir folder;
    // Two copies carry a matching extension in an unusual form, upper case and .xlsm; the other
    // two carry the extension of the opposite format.
    std::filesystem::copy_file(fixture("breakdown.xls"), folder / "BILL.XLS");
    std::filesystem::copy_file(fixture("breakdown.xlsx"), folder / "bill.xlsm");
    std::filesystem::copy_file(fixture("breakdown.xlsx"), folder / "renamed.xls");
    std::filesystem::copy_file(fixture("breakdown.xls"), folder / "renamed.xlsx");

    // The third item's quantity reveals which reader ran: the legacy file stores doubles and gives
    // "12.0", the newer one stores digits and gives "12".
    EXPECT_EQ(parse_breakdown_file(folder / "BILL.XLS").line_items.at(2).quantity.to_string(), "12.0");
    EXPECT_EQ(parse_breakdown_file(folder / "bill.xlsm").line_items.at(2).quantity.to_string(), "12");
    for (const char* name : {"renamed.xls", "renamed.xlsx"}) {
        // The content is not used to correct a wrong extension: the chosen reader has to reject
        // the file with a WorkbookError. An exception of another type is not caught here and fails
        // the test.
        try {
            (void)parse_breakdown_file(folder / name);
            ADD_FAILURE() << name << " was read";
        } catch (const WorkbookError& error) {
            EXPECT_NE(std::string(error.what()).find("형식이 아"), std::string::npos) << error.what();
        }
    }
}

TEST(BreakdownFiles, ReaderWarningsComeBeforeTheParsers) {
    // A header, then 2,999 rows of a single number, then a tag broken off in the middle. The cells
    // carry no reference, so they are placed by their order. The rows before the damage must still
    // count, otherwise the second warning would be about a missing header.
    std::string rows = R"(<row r="1"><c t="inlineStr"><is><t>공 종 명</t></is></c></row>)";
    for (int row = 2; row <= 3000; ++row) rows += "<row r=\"" + std::to_string(row) + "\"><c><v>1</v></c></row>";
    rows += "<row <";
    const BreakdownParseResult result = parse_bill_sheet("damaged.xlsx", rows);
    // Asserted rather than expected, because the next lines index both entries.
    ASSERT_EQ(result.parse_warnings.size(), 2u);
    EXPECT_NE(result.parse_warnings[0].find("시트 '내역서'의 XML이 손상되어"), std::string::npos);
    // Rows of one cell are too short to be items, which is why the parser adds this warning after
    // the reader's.
    EXPECT_EQ(result.parse_warnings[1], std::string(WARNING_NO_LEAF_ROW));
}

TEST(BreakdownFiles, RowsFarDownOrCellsFarRightCostNoMemoryForTheBlanksBetween) {
    // The grand total, one item with a stray cell in the last column, then the last row of the
    // sheet: a million rows and sixteen thousand columns that the reader must not fill.
    const std::string header =
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>공종명</t></is></c></row>)"
        R"(<row r="3"><c r="F3"><v>10</v></c><c r="H3"><v>20</v></c><c r="J3"><v>30</v></c><c r="L3"><v>60</v></c></row>)";
    // B4 is left out, so the size is empty in the expected line. Row 2 is missing from the sheet
    // too, yet row 3 is still taken as the second row below the header: skipped rows keep their
    // place in the count.
    std::string leaf = R"(<row r="4"><c r="A4" t="inlineStr"><is><t>터파기</t></is></c><c r="C4"><v>2</v></c>)"
                       R"(<c r="D4" t="inlineStr"><is><t>㎥</t></is></c>)";
    leaf += price_and_amount_cells(4, "3");
    leaf += R"(<c r="XFD4"><v>9</v></c></row><row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)";
    const BreakdownParseResult result = parse_bill_sheet("far.xlsx", header + leaf);
    EXPECT_EQ(text_of(result.grand_total), "60");
    // The stray cell in the last column does not disturb the item, and the final row, having no
    // name, adds none.
    EXPECT_EQ(describe(result.line_items), std::vector<std::string>{"터파기||2|㎥|3|3|3|3"});
    EXPECT_TRUE(result.parse_warnings.empty());
}

// Numbers where texts belong (the name, the size or grade (규격), the unit) read as their text;
// numbers in the columns of quantities and prices read as the same numbers as ever.
TEST(BreakdownFiles, NumbersReadAsTextWhereATextBelongs) {
    // Only L3 is filled in the grand-total row, so the total is read although the three amounts
    // before it are blank.
    const std::string header = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>공종명</t></is></c></row>)"
                               R"(<row r="3"><c r="L3"><v>60.5</v></c></row>)";
    // The unit here is the number 7.5 and is accepted as text; LeafRowTests shows that the number
    // 0 in the same place would drop the row.
    std::string leaf = R"(<row r="4"><c r="A4"><v>1.5</v></c><c r="B4"><v>0.25</v></c><c r="C4"><v>2.75</v></c>)"
                       R"(<c r="D4"><v>7.5</v></c>)";
    leaf += price_and_amount_cells(4, "0.1") + "</row>";
    const BreakdownParseResult result = parse_bill_sheet("numbers.xlsx", header + leaf);
    EXPECT_EQ(text_of(result.grand_total), "60.5");
    // All eight fields come out with the digits written in the sheet; 0.1 in particular shows no
    // trace of its binary approximation.
    EXPECT_EQ(describe(result.line_items), std::vector<std::string>{"1.5|0.25|2.75|7.5|0.1|0.1|0.1|0.1"});
}

}  // namespace
}  // namespace semir
