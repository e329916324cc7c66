/*
 * Writes price-adjustment workbooks into temporary folders and reads them back cell by cell, so
 * that texts, stored numbers, number formats, column widths and sheet order are checked as a
 * spreadsheet reader would find them. The tests start from shared sample results and a sample
 * contract, change the few fields a case is about, and call an exporter. The combined workbook is
 * also compared with the single-method workbooks made from the same results. The replacement tests
 * first put something at the target path, then check the error, that the old contents are intact
 * and that the folder holds no additional entry.
 */
#include "report/excel_export.h"

#include "platform/documents/atomic_file.h"
#include "platform/text/path_text.h"
#include "report/report_fixtures.h"
#include "report/service_contract_report_export.h"
#include "report/xlsx_read_back.h"
#include "report/xlsx_workbook.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace semir::test {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that the bytes compare unchanged on any platform. A file that cannot be
// opened gives an empty string, which fails the caller's comparison instead of throwing.
std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The directory iterator promises no order. The callers expect no entry or a single one, so
// nothing is sorted here; an expected list of two or more names would need sorting first.
std::vector<std::string> folder_entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(path_to_utf8(entry.path().filename()));
    return names;
}

// The stored width of a column is the character width plus libxlsxwriter's cell padding.
double character_width(const XlsxSheet& sheet, const std::string& column) {
    // Rounding down drops the padding, so a stored 20.71 reads as 20; this holds for widths set as
    // whole characters. A column without a stored width gives 0 and fails the comparison with the
    // expected width.
    const auto found = sheet.column_widths.find(column);
    return found == sheet.column_widths.end() ? 0 : std::floor(found->second);
}

TEST(ItemWorkbook, HoldsTheSummaryBlockAndOneDetailRowPerItem) {
    const TempDir folder("semir-item");
    // The Korean name goes through `path_from_utf8` because a path made straight from a narrow
    // string is read in the system's code page on Windows, which need not be UTF-8.
    const fs::path path = folder / path_from_utf8("물가변동_품목조정_내역.xlsx");
    const ItemAdjustmentResult result = sample_item_result();
    export_item_adjustment(result, sample_context(), path);

    const XlsxPackage book(path);
    // An assertion that ends the test here: the checks below look the sheets up by these names.
    ASSERT_EQ(book.sheet_names(), (std::vector<std::string>{"조정내역총괄표", "품목별 상세"}));
    EXPECT_EQ(book.active_sheet(), 0u);

    const XlsxSheet& summary = book.sheet("조정내역총괄표");
    EXPECT_EQ(summary.text("A1"), "물가변동으로 인한 계약금액 조정 - 품목조정율 (조정내역총괄표)");
    EXPECT_TRUE(book.format(summary, "A1").bold);
    EXPECT_EQ(book.format(summary, "A1").font_size, 14);
    // No cell at all, not an empty one. Row 2 is where the combined workbook puts its note that
    // one method may be claimed.
    EXPECT_EQ(summary.find("A2"), nullptr);

    struct TextRow {
        int row;
        const char* label;
        const char* value;
    };
    // These rows hold text. The dates are written as text too, which is why their format is
    // General and no date format is expected.
    for (const TextRow& expected : std::vector<TextRow>{{3, "공사(용역)명", "세미르 시험 건설사업관리용역"},
                                                        {4, "시공사/수행사", "(주)세미르엔지니어링"},
                                                        {5, "적용 법령", "국가계약법"},
                                                        {6, "계약체결일", "2024-01-02"},
                                                        {7, "직전조정기준일", "(없음)"},
                                                        {8, "조정기준일", "2024-06-30"},
                                                        {14, "증액/감액", "증액"},
                                                        {15, "변동요건(3%) 충족", "충족"},
                                                        {16, "기간요건(90일) 충족", "충족"}}) {
        const std::string r = std::to_string(expected.row);
        EXPECT_EQ(summary.text("A" + r), expected.label) << r;
        EXPECT_TRUE(book.format(summary, "A" + r).bold) << r;
        EXPECT_EQ(summary.text("B" + r), expected.value) << r;
        EXPECT_EQ(book.format(summary, "B" + r).number_format, "General") << r;
    }
    struct NumberRow {
        int row;
        const char* label;
        double value;
        const char* format;
    };
    // The rate is stored as a fraction and turned into a percentage by its format: 0.0395 shows as
    // 3.95%. The amounts agree with one another: 100,000,000 × 0.0395 = 3,950,000, and less the
    // deduction of 1,185,000 that leaves 2,765,000. The 180 days are those from 2024-01-02 to
    // 2024-06-30.
    for (const NumberRow& expected : std::vector<NumberRow>{{9, "원계약금액", 1234567890, "#,##0"},
                                                            {10, "조정율(K)", 0.0395, "0.00%"},
                                                            {11, "조정금액", 3950000, "#,##0"},
                                                            {12, "선금공제금액", 1185000, "#,##0"},
                                                            {13, "최종조정금액", 2765000, "#,##0"},
                                                            {17, "경과일수", 180, "General"},
                                                            {18, "물가변동적용대가", 100000000, "#,##0"},
                                                            {19, "제잡비율", 0, "0.00%"}}) {
        const std::string r = std::to_string(expected.row);
        EXPECT_EQ(summary.text("A" + r), expected.label) << r;
        EXPECT_EQ(summary.number("B" + r), expected.value) << r;
        EXPECT_EQ(book.format(summary, "B" + r).number_format, expected.format) << r;
    }
    // How the contract was let and its bid date, beside the regime and the contract date.
    EXPECT_EQ(summary.text("C5"), "계약방법");
    EXPECT_EQ(summary.text("D5"), "경쟁입찰");
    EXPECT_EQ(summary.text("C6"), "입찰일");
    EXPECT_EQ(summary.text("D6"), "(없음)");
    EXPECT_EQ(summary.last_row(), 19);  // no warnings: nothing below the amounts K rests on
    EXPECT_EQ(character_width(summary, "A"), 20);
    EXPECT_EQ(character_width(summary, "B"), 40);

    const XlsxSheet& details = book.sheet("품목별 상세");
    EXPECT_EQ(details.text("A1"), "품목별 조정 상세 - 품목조정율");
    const std::vector<std::string> headings{"순번",      "품명",        "규격",          "단위",
                                            "잔여수량",  "계약단가(a)", "입찰시단가(b)", "물가변동시단가(c)",
                                            "등락율(d)", "판정기준",    "단가등락폭(e)", "조정단가(f)",
                                            "금액등락폭"};
    const std::vector<double> widths{6, 24, 12, 6, 10, 14, 14, 16, 10, 12, 14, 14, 16};
    for (std::size_t i = 0; i < headings.size(); ++i) {
        // One letter is enough for the 13 headings, A to M. A table that went past column Z would
        // need two-letter references here.
        const std::string column(1, static_cast<char>('A' + i));
        EXPECT_EQ(details.text(column + "3"), headings[i]);
        const CellFormat heading = book.format(details, column + "3");
        EXPECT_TRUE(heading.bold);
        EXPECT_EQ(heading.horizontal, "center");
        EXPECT_EQ(character_width(details, column), widths[i]) << column;
    }

    // The bill's row, name, grade and unit side by side; a row typed without them leaves them empty.
    EXPECT_EQ(details.text("A4"), "7");
    EXPECT_EQ(details.text("B4"), "철근 SD400 D13");
    EXPECT_EQ(details.text("C4"), "D13");
    EXPECT_EQ(details.text("D4"), "톤");
    EXPECT_EQ(details.text("A5"), "");
    EXPECT_EQ(details.text("C5"), "");
    // Headings are in row 3 and items start in row 4, so the result at index 1 is sheet row 5. Its
    // prices rise from 3000 to 4000, a rate of one third that has no finite decimal form, which
    // makes it the row to check precision with.
    const ItemRowResult& line = result.row_results[1];
    EXPECT_EQ(details.text("B5"), "레미콘 25-24-150");
    EXPECT_EQ(details.number("E5"), 3);
    EXPECT_EQ(details.number("F5"), 2900);
    EXPECT_EQ(details.number("G5"), 3000);
    EXPECT_EQ(details.number("H5"), 4000);
    // The value itself, not the 33.33% shown; libxlsxwriter stores 16 significant digits.
    EXPECT_DOUBLE_EQ(details.number("I5"), line.fluctuation_rate_d.to_double());
    EXPECT_EQ(details.text("J5"), "기준1");
    // Compared with a tolerance of a few units in the last place, because 16 digits do not always
    // give back the same double. The whole numbers around them survive exactly and use plain
    // equality.
    EXPECT_DOUBLE_EQ(details.number("K5"), line.unit_price_change_e.to_double());
    EXPECT_DOUBLE_EQ(details.number("L5"), line.adjusted_unit_price_f.to_double());
    EXPECT_EQ(details.number("M5"), 2900);
    // Each amount's format shows the decimals it holds, so that e × quantity reads as the amount.
    const std::vector<std::string> steel_formats{"General", "General", "General", "General", "#,##0.0",
                                                 "#,##0",   "#,##0",   "#,##0",   "0.00%",   "General",
                                                 "#,##0",   "#,##0",   "#,##0"};
    for (std::size_t i = 0; i < steel_formats.size(); ++i) {
        const std::string cell = std::string(1, static_cast<char>('A' + i)) + "4";
        EXPECT_EQ(book.format(details, cell).number_format, steel_formats[i]) << cell;
    }
    // The amount 2900 over a quantity of 3 gives 966.666…. Shown with two decimals, 966.67 × 3
    // would read as 2900.01; with six, 966.666667 × 3 reads as 2900 to the decimals that matter.
    EXPECT_EQ(book.format(details, "K5").number_format, "#,##0.000000");
    // The total of the rows, and with the incidental expenses the change K divides.
    EXPECT_EQ(details.text("B6"), "합계");
    // The second row brings 2900 of this, the first the other 1125. The incidental rate is 0 here,
    // so 4025 × (1 + 0) leaves the second total equal to the first.
    EXPECT_EQ(details.number("M6"), 4025);
    EXPECT_EQ(details.text("B7"), "제잡비 포함 합계 (합계 × (1 + 제잡비율 0.00%))");
    EXPECT_EQ(details.number("M7"), 4025);
    EXPECT_EQ(details.last_row(), 7);
}

TEST(ItemWorkbook, WithoutRowsHasTheHeadingsAndTheTotals) {
    const TempDir folder("semir-item");
    ItemAdjustmentResult result = sample_item_result();
    // Clears the rows and leaves the totals of the result alone. The two total lines then move up
    // to rows 4 and 5, directly under the headings, because their place follows from the number of
    // items.
    result.row_results.clear();
    export_item_adjustment(result, sample_context(), folder / "empty.xlsx");

    const XlsxPackage book(folder / "empty.xlsx");
    EXPECT_EQ(book.sheet("품목별 상세").text("M3"), "금액등락폭");
    EXPECT_EQ(book.sheet("품목별 상세").text("B4"), "합계");
    EXPECT_EQ(book.sheet("품목별 상세").last_row(), 5);
}

// The summary block's rows 6 to 8, 14 to 16 and the warnings under it, for the situations that
// change them.
TEST(SummaryBlock, ShowsDatesVerdictAndWarningsAsTheResultHasThem) {
    struct Case {
        const char* what;
        // The three date flags say whether the context has that date at all, not what it is.
        bool contract_date;
        bool last_adjustment;
        bool base_date;
        bool increase;
        // Used just for a case with `increase` false, where it goes into the replaced requirement
        // check. A case with an increase keeps the sample's own check.
        std::vector<std::string> warnings;
        std::vector<std::pair<std::string, std::string>> texts;  // cell, text
        int last_row;
    };
    const std::string period_warning =
        "기간요건 미충족: 기준일(2024-03-01)로부터 40일 경과 (요건 90일 이상, 천재지변 또는 원자재 가격 급등 사유가 "
        "아니면 조정 "
        "신청 불가)";
    const std::string fluctuation_warning =
        "변동요건 미충족: 산출된 조정율 -1.20%가 요건 3.00% 미만이라 계약금액 조정 불가";
    // Absent dates do not all read alike: a missing contract or base date leaves its cell empty,
    // while a missing previous adjustment says so in words. In the second case the block ends at
    // row 19, row 20 stays blank, the warnings heading is row 21 and the two warnings fill rows 22
    // and 23, hence the last row.
    const std::vector<Case> cases{
        {"absent dates", false, false, false, true, {}, {{"B6", ""}, {"B7", "(없음)"}, {"B8", ""}}, 19},
        {"previous adjustment, decrease, two warnings",
         true,
         true,
         true,
         false,
         {period_warning, fluctuation_warning},
         {{"B7", "2024-03-01"},
          {"B14", "감액"},
          {"B15", "미충족"},
          {"B16", "미충족"},
          {"A18", "물가변동적용대가"},
          {"A21", "주의사항"},
          {"A22", period_warning},
          {"A23", fluctuation_warning}},
         23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContractContext context = sample_context();
        // The sample context has a contract date and a base date but no previous adjustment, so
        // the first two are taken away and the third is added.
        if (!c.contract_date) context.contract_date.reset();
        if (!c.base_date) context.adjustment_base_date.reset();
        if (c.last_adjustment) context.last_adjustment_date = ymd(2024, 3, 1);
        ItemAdjustmentResult result = sample_item_result();
        if (!c.increase) {
            // The figures are set by hand and fit together: 100,000,000 × -0.012 = -1,200,000, and
            // with no deduction the final amount is the same.
            result.adjustment_rate_k = D("-0.0120");
            result.adjustment_amount = D("-1200000.0000");
            result.advance_payment_deduction = D("0");
            result.final_adjustment_amount = D("-1200000.0000");
            result.is_increase = false;
            // The 40 days do not follow from the context, where 2024-03-01 to 2024-06-30 is 121
            // days. An exporter that recomputed the period would write it as met, so the unmet
            // verdict in B16 shows that the block takes it from the result.
            result.requirement_check = {false, false, 40, c.warnings};
        }

        const TempDir folder("semir-summary");
        export_item_adjustment(result, context, folder / "book.xlsx");
        const XlsxPackage book(folder / "book.xlsx");
        const XlsxSheet& summary = book.sheet("조정내역총괄표");
        for (const auto& [cell, text] : c.texts) EXPECT_EQ(summary.text(cell), text) << cell;
        EXPECT_EQ(summary.last_row(), c.last_row);
        if (!c.increase) {
            EXPECT_EQ(summary.number("B10"), -0.012);
            EXPECT_EQ(summary.number("B13"), -1200000);  // keeps its sign
            // The heading of the warnings is bold and the warnings are not, and the row above the
            // heading has no cell in column A.
            EXPECT_TRUE(book.format(summary, "A21").bold);
            EXPECT_FALSE(book.format(summary, "A22").bold);
            EXPECT_EQ(summary.find("A20"), nullptr);
        }
    }
}

// The worked case of the index method, computed by the engine: each category's amount and indices,
// and weight and coefficient columns that add up as shown, to 1 and to 1 + K (rounded one by one,
// the coefficients would add up to 1.02275 where K is 0.02274).
TEST(IndexWorkbook, HoldsTheSummaryAndOneRowPerCostCategoryThatAddUp) {
    const TempDir folder("semir-index");
    const fs::path path = folder / path_from_utf8("물가변동_지수조정_내역.xlsx");
    const IndexAdjustmentResult result = worked_index_result();
    export_index_adjustment(result, sample_context(), path);

    const XlsxPackage book(path);
    ASSERT_EQ(book.sheet_names(), (std::vector<std::string>{"조정내역총괄표", "비목군별 상세"}));
    const XlsxSheet& summary = book.sheet("조정내역총괄표");
    EXPECT_EQ(summary.text("A1"), "물가변동으로 인한 계약금액 조정 - 지수조정율 (조정내역총괄표)");
    // K of 0.02274 on the 800 in B18 gives the 18.192 in B11. The third decimal of the percentage
    // matters: with two, K would read 2.27% and the amount could not be recomputed from the sheet.
    EXPECT_EQ(summary.number("B10"), 0.02274);
    EXPECT_EQ(book.format(summary, "B10").number_format, "0.000%");  // K keeps its five places
    EXPECT_EQ(summary.number("B11"), 18.192);
    EXPECT_EQ(book.format(summary, "B11").number_format, "#,##0.000");
    EXPECT_EQ(book.format(summary, "B12").number_format, "#,##0.0000");  // 5.4576
    // K of 2.274% stays under the required 3%, so the verdict is unmet and the engine gives at
    // least one warning, which A22 must repeat word for word.
    EXPECT_EQ(summary.text("B15"), "미충족");
    EXPECT_EQ(summary.text("A18"), "물가변동적용대가");
    EXPECT_EQ(summary.number("B18"), 800);
    EXPECT_EQ(summary.text("A19"), "순공사금액");
    EXPECT_EQ(summary.number("B19"), 1000);
    EXPECT_EQ(summary.text("A21"), "주의사항");
    EXPECT_EQ(summary.text("A22"), result.requirement_check.warnings[0]);

    const XlsxSheet& details = book.sheet("비목군별 상세");
    EXPECT_EQ(details.text("A1"), "비목군별 조정 상세 - 지수조정율");
    const std::vector<std::string> headings{"비목군",       "금액",       "기준시점지수",  "비교시점지수",
                                            "계수(가중치)", "지수변동율", "조정기준일계수"};
    for (std::size_t i = 0; i < headings.size(); ++i) {
        const std::string column(1, static_cast<char>('A' + i));
        EXPECT_EQ(details.text(column + "3"), headings[i]);
        EXPECT_EQ(book.format(details, column + "3").horizontal, "center");
    }
    struct Row {
        const char* code;
        double amount;
        const char* amount_format;
        double base;
        double compare;
        double weight;
        double coefficient;
    };
    // Weights are amounts over 1000 to five places, and the column must add up to 1. So 9.135
    // gives 0.00914, but 479.675 stands as 0.47967 and not 0.47968: 0.3 + 0.2 + 0.01119 + 0.00914
    // + 0.47967 = 1. The coefficients likewise add up to 1.02274, where 0.2 × 113.7 / 110 gives
    // 0.20673. The amounts have zero, two and three decimals to check that the format follows the
    // value.
    const std::vector<Row> rows{{"A", 300, "#,##0", 100, 105, 0.3, 0.315},
                                {"D", 200, "#,##0", 110, 113.7, 0.2, 0.20673},
                                {"H", 11.19, "#,##0.00", 100, 105, 0.01119, 0.01175},
                                {"I", 9.135, "#,##0.000", 100, 105, 0.00914, 0.00959},
                                {"Z", 479.675, "#,##0.000", 0, 0, 0.47967, 0.47967}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const std::string r = std::to_string(i + 4);
        SCOPED_TRACE(row.code);
        EXPECT_EQ(details.text("A" + r), row.code);
        EXPECT_DOUBLE_EQ(details.number("B" + r), row.amount);
        EXPECT_EQ(book.format(details, "B" + r).number_format, row.amount_format);
        // A base of 0 in the table marks the category without an index, whose two index cells hold
        // a dash as text and no number.
        if (row.base == 0) {
            EXPECT_EQ(details.text("C" + r), "-");  // Z is treated as unchanged: no index
            EXPECT_EQ(details.text("D" + r), "-");
        } else {
            EXPECT_DOUBLE_EQ(details.number("C" + r), row.base);
            EXPECT_DOUBLE_EQ(details.number("D" + r), row.compare);
        }
        EXPECT_DOUBLE_EQ(details.number("E" + r), row.weight);
        EXPECT_EQ(book.format(details, "E" + r).number_format, "0.00000");
        // The expected rate comes from the engine's result at the same position, so `rows` must
        // list the categories in the order the engine returns them.
        EXPECT_DOUBLE_EQ(details.number("F" + r), result.category_results[i].index_change_rate.to_double());
        EXPECT_EQ(book.format(details, "F" + r).number_format, "0.0000");
        EXPECT_DOUBLE_EQ(details.number("G" + r), row.coefficient);
        EXPECT_EQ(book.format(details, "G" + r).number_format, "0.00000");
    }
    // Five categories fill rows 4 to 8, so the totals are in row 9. Row 10 takes 1 from the
    // coefficient total: 1.02274 - 1 = 0.02274, the same K as in B10 of the summary sheet.
    EXPECT_EQ(details.text("A9"), "합계");
    EXPECT_EQ(details.number("B9"), 1000);
    EXPECT_DOUBLE_EQ(details.number("E9"), 1);
    EXPECT_DOUBLE_EQ(details.number("G9"), 1.02274);
    EXPECT_DOUBLE_EQ(details.number("G10"), 0.02274);
    EXPECT_EQ(book.format(details, "G10").number_format, "0.000%");
}

TEST(CombinedWorkbook, HoldsTheSheetsOfEachPresentResultItemFirst) {
    struct Case {
        bool item;
        bool index;
        std::vector<std::string> sheets;
    };
    // In a combined workbook the summary sheets carry the method in their names even when one
    // result is present, since both would otherwise have the same name and a workbook cannot hold
    // two sheets of one name. The detail sheets already differ.
    const std::vector<Case> cases{
        {true, false, {"조정내역총괄표(품목)", "품목별 상세"}},
        {false, true, {"조정내역총괄표(지수)", "비목군별 상세"}},
        {true, true, {"조정내역총괄표(품목)", "품목별 상세", "조정내역총괄표(지수)", "비목군별 상세"}},
    };
    for (const Case& c : cases) {
        const TempDir folder("semir-combined");
        const std::optional<ItemAdjustmentResult> item = c.item ? std::optional(sample_item_result()) : std::nullopt;
        const std::optional<IndexAdjustmentResult> index =
            c.index ? std::optional(sample_index_result()) : std::nullopt;
        export_combined(item, index, sample_context(), folder / path_from_utf8("물가변동_조정내역_통합.xlsx"));

        const XlsxPackage book(folder / path_from_utf8("물가변동_조정내역_통합.xlsx"));
        EXPECT_EQ(book.sheet_names(), c.sheets);
        EXPECT_EQ(book.active_sheet(), 0u);
        EXPECT_TRUE(book.sheet(c.sheets[0]).tab_selected);
        // Only one of the two methods may be claimed: said under each title when both are there.
        const std::string note = c.item && c.index ? one_method_note(sample_context().law_mode) : "";
        EXPECT_EQ(book.sheet(c.sheets[0]).text("A2"), note);
        if (c.item && c.index) {
            // Spells the note out. The comparisons with A2 take both the expected and the written
            // wording from the program, so without this literal a wrong wording could pass.
            EXPECT_EQ(note,
                      "※ 한 계약에는 품목조정률과 지수조정률 중 하나만 적용하여 청구할 수 있음 (국가를 당사자로 하는 "
                      "계약에 관한 법률 시행령 제64조제2항)");
            EXPECT_EQ(book.sheet(c.sheets[2]).text("A2"), note);
        }
    }
}

// Every sheet of the combined workbook is that of its single-method workbook: the detail sheets too,
// so that names are not cut, headings do not run into each other and rates read as percentages.
TEST(CombinedWorkbook, EverySheetMatchesItsSingleMethodWorkbook) {
    const TempDir folder("semir-combined");
    const ContractContext context = sample_context();
    export_item_adjustment(sample_item_result(), context, folder / "item.xlsx");
    export_index_adjustment(worked_index_result(), context, folder / "index.xlsx");
    export_combined(sample_item_result(), worked_index_result(), context, folder / "combined.xlsx");
    const XlsxPackage item(folder / "item.xlsx");
    const XlsxPackage index(folder / "index.xlsx");
    const XlsxPackage combined(folder / "combined.xlsx");

    // The summary sheets hold the one-method note in A2 besides.
    const auto same_sheet = [&](const XlsxPackage& single, const std::string& single_name,
                                const std::string& combined_name) {
        SCOPED_TRACE(combined_name);
        const XlsxSheet& expected = single.sheet(single_name);
        const XlsxSheet& actual = combined.sheet(combined_name);
        // Tells a summary sheet by the start of its name; it is expected to have exactly one cell
        // more than its single-method counterpart.
        const bool summary = combined_name.starts_with("조정내역총괄표");
        // Comparing the counts first closes the gap the loop leaves: the loop looks up the
        // expected cells and would not notice extra ones in the combined sheet. A failed assertion
        // inside this lambda returns from the lambda alone, so the other sheets are still
        // compared.
        ASSERT_EQ(actual.cells.size(), expected.cells.size() + (summary ? 1 : 0));
        if (summary) {
            EXPECT_EQ(actual.text("A2"), one_method_note(context.law_mode));
        }
        for (const auto& [reference, cell] : expected.cells) {
            // The pointer is checked before use because a missing cell is reported as null; the
            // reference in the message tells which one it was.
            const XlsxCell* other = actual.find(reference);
            ASSERT_NE(other, nullptr) << reference;
            EXPECT_EQ(other->value, cell.value) << reference;
            // Formats are compared by their properties and not by style number, as each workbook
            // numbers its own styles and the same look can have another number in the combined
            // one.
            const CellFormat a = combined.format(actual, reference);
            const CellFormat e = single.format(expected, reference);
            EXPECT_EQ(a.bold, e.bold) << reference;
            EXPECT_EQ(a.number_format, e.number_format) << reference;
            EXPECT_EQ(a.font_size, e.font_size) << reference;
            EXPECT_EQ(a.horizontal, e.horizontal) << reference;
        }
        EXPECT_EQ(actual.column_widths, expected.column_widths);
    };
    same_sheet(item, "조정내역총괄표", "조정내역총괄표(품목)");
    same_sheet(item, "품목별 상세", "품목별 상세");
    same_sheet(index, "조정내역총괄표", "조정내역총괄표(지수)");
    same_sheet(index, "비목군별 상세", "비목군별 상세");
}

TEST(CombinedWorkbook, RefusesToWriteWithoutAnyResult) {
    const TempDir folder("semir-combined");
    const fs::path path = folder / path_from_utf8("통합.xlsx");
    try {
        // Two absent results are a mistake in the call, not a failure to write, so the expected
        // type is `std::invalid_argument` and not `WorkbookWriteError`.
        export_combined(std::nullopt, std::nullopt, sample_context(), path);
        FAIL() << "expected a failure";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()),
                  "통합 내보내기할 결과가 없습니다: 품목조정율 또는 지수조정율을 먼저 계산해주세요");
    }
    // The refusal must come before any file is made: neither the target nor a temporary file may
    // be there.
    EXPECT_TRUE(folder_entries(folder.path()).empty());
}

// A writer that fails half-way must leave the user's earlier workbook as it was and no temporary
// file behind, and say why in Korean.
TEST(WorkbookReplacement, AFailedWriteKeepsTheEarlierFile) {
    const TempDir folder("semir-replace");
    const fs::path path = folder / path_from_utf8("물가변동_품목조정_내역.xlsx");
    // The temporary stream closes at the end of this statement, so the earlier file is complete
    // and no longer open when the export tries to replace it.
    std::ofstream(path) << "the user's earlier workbook";

    ContractContext context = sample_context();
    // The name goes into B3 of the summary sheet, the cell the message has to point to.
    context.project_name = std::string(40000, 'x');  // beyond a cell's 32,767 characters
    try {
        export_item_adjustment(sample_item_result(), context, path);
        FAIL() << "expected a failure";
    } catch (const WorkbookWriteError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("엑셀 파일을 저장할 수 없습니다: " + path_to_utf8(path)), std::string::npos) << message;
        EXPECT_NE(message.find("조정내역총괄표!B3"), std::string::npos) << message;
        EXPECT_NE(message.find("한 셀에 넣을 수 있는 글자 수(32,767자)를 넘는 텍스트가 있습니다"), std::string::npos)
            << message;
        EXPECT_EQ(message.find("exceeds"), std::string::npos) << message;  // not libxlsxwriter's English
    }
    EXPECT_EQ(read_text(path), "the user's earlier workbook");
    // A temporary file left beside the target would appear as a second name here.
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{path_to_utf8(path.filename())});

    // The same export with a valid name replaces the file.
    export_item_adjustment(sample_item_result(), sample_context(), path);
    // B3 now holds the project name, so the old text file gave way to a real workbook. The single
    // entry shows that a successful write leaves no temporary file either.
    EXPECT_EQ(XlsxPackage(path).sheet("조정내역총괄표").text("B3"), "세미르 시험 건설사업관리용역");
    EXPECT_EQ(folder_entries(folder.path()).size(), 1u);
}

// A number beyond the spreadsheet's range would be written as INF, a file that Excel repairs and
// other readers refuse: the export stops before anything is written and names what the value is.
TEST(WorkbookReplacement, ANumberNoSpreadsheetCanHoldStopsTheExportAndKeepsTheEarlierFile) {
    // `Decimal` can hold this value, but a double ends near 1.8E+308, so converting it for a cell
    // gives infinity.
    const Decimal beyond_range = D("1E+400");
    // Computes a new result at every call, so a case can spoil one field without affecting the
    // others. The case lambdas hold this function and `beyond_range` by reference, which is sound
    // because they run before the test ends.
    const auto service_result = [] {
        const ContractContext context = sample_context();
        return calc_full_service_adjustment(worked_example_jobs(), service_options(context));
    };
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> export_to;
        // The beginning of the message: what the value is and, except for the overhead rate, the
        // sheet and cell it was meant for. An item or job quantity is named together with its row.
        std::string named;  // what the message must name
    };
    const std::vector<Case> cases{
        {"item contract amount",
         [&](const fs::path& path) {
             ContractContext context = sample_context();
             context.contract_amount = beyond_range;
             export_item_adjustment(sample_item_result(), context, path);
         },
         "'원계약금액'(조정내역총괄표!B9)"},
        {"item quantity",
         [&](const fs::path& path) {
             ItemAdjustmentResult result = sample_item_result();
             // Negative on purpose: the range has a lower end too, and a check against the largest
             // number alone would let this through.
             result.row_results[1].row.remaining_qty = -beyond_range;
             export_item_adjustment(result, sample_context(), path);
         },
         "'레미콘 25-24-150의 잔여수량'(품목별 상세!E5)"},
        {"index adjustment amount",
         [&](const fs::path& path) {
             IndexAdjustmentResult result = sample_index_result();
             result.adjustment_amount = beyond_range;
             // Goes through the combined export, so the cell in the message must carry the sheet
             // name with the method in it.
             export_combined(std::nullopt, result, sample_context(), path);
         },
         "'조정금액'(조정내역총괄표(지수)!B11)"},
        {"service contract amount",
         [&](const fs::path& path) {
             ContractContext context = sample_context();
             context.contract_amount = beyond_range;
             export_service_contract_report(service_result(), context, path);
         },
         "'원계약금액'(1종합의견서!B8)"},
        {"service job quantity",
         [&](const fs::path& path) {
             FullServiceAdjustmentResult result = service_result();
             result.tracking_results[0].tracking.total_quantity = beyond_range;
             export_service_contract_report(result, sample_context(), path);
         },
         "'상주기술자(건설)의 전체수량(D)'(10.적용대가산출근거!D4)"},
        {"service overhead rate",
         [&](const fs::path& path) {
             FullServiceAdjustmentResult result = service_result();
             result.overhead_rate = beyond_range;
             export_service_contract_report(result, sample_context(), path);
         },
         "'제경비율'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir folder("semir-range");
        const fs::path path = folder / "earlier.xlsx";
        std::ofstream(path) << "the user's earlier workbook";
        try {
            c.export_to(path);
            // Records the failure and goes on, where `FAIL` would leave the test: the file checks
            // below and the remaining cases still run.
            ADD_FAILURE() << "expected a refusal";
        } catch (const WorkbookWriteError& error) {
            // The whole message is compared, so nothing may come before the name of the value or
            // after the advice to check the input.
            EXPECT_EQ(
                std::string(error.what()),
                c.named +
                    " 값이 엑셀이 담을 수 있는 숫자의 범위를 벗어나 저장하지 않았습니다. 입력한 숫자를 확인해주세요");
        }
        EXPECT_EQ(read_text(path), "the user's earlier workbook");
        EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"earlier.xlsx"});
    }
}

// A zero that was computed from negative figures is a plain zero in the cell, never "-0".
TEST(ItemWorkbook, AZeroCarriesNoSign) {
    const TempDir folder("semir-zero");
    const fs::path path = folder / "zero.xlsx";
    ItemAdjustmentResult result = sample_item_result();
    // `Decimal` keeps the sign of a zero, so both fields really are negative zeros when they reach
    // the exporter.
    result.adjustment_rate_k = D("-0.0000");
    result.adjustment_amount = D("-0");
    export_item_adjustment(result, sample_context(), path);
    const XlsxPackage book(path);
    const XlsxSheet& sheet = book.sheet("조정내역총괄표");
    // Compares the stored text, not the number: as doubles -0.0 and 0.0 are equal, so `number()`
    // could not tell "-0" from "0".
    EXPECT_EQ(sheet.find("B10")->value, "0");
    EXPECT_EQ(sheet.find("B11")->value, "0");
}

// The target is a directory with a file in it, which a finished workbook cannot be moved over. The
// expected error is `FileWriteError`, unlike the `WorkbookWriteError` that a value unfit for a
// cell gives.
TEST(WorkbookReplacement, ATargetThatCannotBeReplacedFailsAndStaysAsItWas) {
    const TempDir folder("semir-replace");
    const fs::path path = folder / path_from_utf8("폴더.xlsx");
    fs::create_directory(path);
    std::ofstream(path / "inside.txt") << "kept";

    EXPECT_THROW(export_index_adjustment(sample_index_result(), sample_context(), path), FileWriteError);
    EXPECT_EQ(read_text(path / "inside.txt"), "kept");
    // The directory keeps its name and place, and the workbook that could not be moved there must
    // not stay behind under another name.
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"폴더.xlsx"});
}

}  // namespace
}  // namespace semir::test
