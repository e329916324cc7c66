/*
 * Exports the service contract adjustment request as an xlsx workbook, reads the saved file back
 * and compares it cell by cell with the expected formulas, texts, numbers and styles. The tests
 * get their input from calc_full_service_adjustment. Most go through write_request, which keeps
 * the folder, path and opened package together in a Written, and then state their expectations
 * through expect_cells. The cover sheet and refusal tests call the exporter themselves, because
 * they need the calculated result or alter it first. Formulas are compared as text and are not
 * evaluated here, so a change of layout in the exporter shows up as shifted cell references.
 */
#include "report/service_contract_report_export.h"

#include "platform/text/path_text.h"
#include "report/report_fixtures.h"
#include "report/xlsx_read_back.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace semir::test {
namespace {

namespace fs = std::filesystem;

// Tab names in workbook order. The order is compared as a whole, and other tests loop over the
// list, so a renamed or added sheet must be entered here as well as in the literal names the tests
// use.
const std::vector<std::string> SHEETS{"1종합의견서", "2조정내역총괄표", "3조정내역총괄서",
                                      "4조정내역서", "5조정율산출표",   "10.적용대가산출근거"};

// Keeps the folder alive for as long as the opened workbook. Members are initialised in
// declaration order, so folder must stay ahead of path, whose initialiser uses it; destruction
// runs in reverse, so book goes before folder.
struct Written {
    TempDir folder{"semir-service"};
    fs::path path = folder / path_from_utf8("용역_물가변동_조정요구서.xlsx");
    // Null until write_request has exported the file, since there is nothing to open when the
    // struct is constructed.
    std::unique_ptr<XlsxPackage> book;
};

// Calculates, exports and reads back in one step. The caller must hold the returned pointer while
// it uses the book, because the tests take plain references into it.
std::unique_ptr<Written> write_request(const std::vector<PersonnelTracking>& jobs,
                                       const ServiceAdjustmentOptions& options, const ContractContext& context) {
    auto written = std::make_unique<Written>();
    // The export has to come before the package is opened: the next step reads the file this one
    // writes.
    export_service_contract_report(calc_full_service_adjustment(jobs, options), context, written->path);
    written->book = std::make_unique<XlsxPackage>(written->path);
    return written;
}

// Shorthand for tests that don't vary the context or the rates. Leaving out the direct expenses
// gives the layout with the placeholder row for ④.
std::unique_ptr<Written> write_request(const std::vector<PersonnelTracking>& jobs,
                                       const std::vector<DirectExpenseItem>& direct_expenses = {}) {
    // One context serves both the options and the export, so the calculation and the texts on the
    // sheets describe the same contract.
    const ContractContext context = sample_context();
    return write_request(jobs, service_options(context, direct_expenses), context);
}

// One expected cell. The first character of content selects the comparison, so a text that itself
// begins with "=" can't be expressed here.
struct Expected {
    std::string sheet;
    std::string cell;
    std::string content;  // a formula when it starts with "=", else a text
};

// Uses EXPECT rather than ASSERT, so a shifted layout reports each wrong cell in one run instead
// of stopping at the first. Formulas are compared with their leading "=" and must match character
// for character, including the rounding digits.
void expect_cells(const XlsxPackage& book, const std::vector<Expected>& cells) {
    for (const Expected& e : cells) {
        const XlsxSheet& sheet = book.sheet(e.sheet);
        if (e.content.starts_with("=")) {
            EXPECT_EQ(sheet.formula(e.cell), e.content) << e.sheet << "!" << e.cell;
        } else {
            EXPECT_EQ(sheet.text(e.cell), e.content) << e.sheet << "!" << e.cell;
        }
    }
}

// Checks what a reader meets on opening the file: the order of the tabs and which one is in front.
TEST(ServiceRequestWorkbook, HasSixSheetsInTabOrderWithTheCoverSheetActive) {
    const auto written = write_request(worked_example_jobs());
    const XlsxPackage& book = *written->book;
    EXPECT_EQ(book.sheet_names(), SHEETS);
    // The index counts from zero, so 0 is the cover sheet.
    EXPECT_EQ(book.active_sheet(), 0u);
    // The active sheet and the selected flag are separate settings in an xlsx file. Excel treats
    // several selected tabs as a group and applies an edit to all of them, so the last sheet is
    // checked for not being selected too.
    EXPECT_TRUE(book.sheet("1종합의견서").tab_selected);
    EXPECT_FALSE(book.sheet("10.적용대가산출근거").tab_selected);
}

// Formulas carry no computed result: a spreadsheet application that trusts a stored result (as
// LibreOffice does) would otherwise show it instead of computing.
TEST(ServiceRequestWorkbook, StoresEveryFormulaWithoutAComputedResult) {
    const auto written = write_request(two_jobs_performed_in_part(), two_direct_expenses());
    const XlsxPackage& book = *written->book;
    // With no stored results the cells would have nothing to show, so the workbook must ask the
    // application to calculate on loading.
    EXPECT_TRUE(book.full_calc_on_load());
    int formulas = 0;
    for (const std::string& name : SHEETS) {
        for (const auto& [reference, cell] : book.sheet(name).cells) {
            // Inputs and labels do carry values; the rule concerns formula cells alone.
            if (!cell.formula) continue;
            ++formulas;
            EXPECT_EQ(cell.value, "") << name << "!" << reference;
        }
    }
    // Without this count the loop would also pass on a workbook that has no formulas at all.
    EXPECT_GT(formulas, 0);
}

// One job and no direct expense: the smallest layout, with the placeholder row for ④.
TEST(ServiceRequestWorkbook, OneJobWithoutDirectExpenses) {
    // Jobs start in row 4 on sheets 10, 5 and 4. On sheet 5 one job is followed by the labour
    // subtotal in row 5, overhead in 6, technical fee in 7, the placeholder in 8, the subtotal in
    // 9, VAT in 10, the total in 11 and the rate K in 12.
    const auto written = write_request({job("책임감리원", "2", "200", "100", "220")});
    const XlsxPackage& book = *written->book;
    const std::string s10 = "10.적용대가산출근거";
    const std::string s5 = "5조정율산출표";
    const std::string s4 = "4조정내역서";
    const std::string s3 = "3조정내역총괄서";
    // Sheet 10 feeds two branches: sheet 5 takes the remaining months (K), while sheet 4 takes the
    // full amount (E) and the performed part (J) and subtracts. Sheet 3 then collects sheet 4. The
    // inner ROUND removes binary residue before a cut: a product held as 17.999999999999996 would
    // otherwise become 17 under INT instead of 18. INT and TRUNC also differ below zero: INT(-8.5)
    // is -9, TRUNC(-8.5,0) is -8.
    expect_cells(book, {
                           {s10, "A1", "[붙임 10] 물가변동 적용대가 산출근거"},
                           {s10, "E4", "=ROUND(C4*D4,3)"},
                           {s10, "I4", "=MAX(F4,G4,H4)"},
                           {s10, "J4", "=ROUND(C4*I4,3)"},
                           {s10, "K4", "=ROUND(D4-I4,3)"},
                           {s10, "L4", "=ROUND(E4-J4,3)"},
                           {s10, "A5", "합계"},
                           {s10, "E5", "=ROUND(SUM(E4:E4),3)"},
                           {s10, "J5", "=ROUND(SUM(J4:J4),3)"},
                           {s10, "L5", "=ROUND(SUM(L4:L4),3)"},

                           {s5, "A1", "[붙임 5] 물가변동 조정율 산출표 (품목조정율)"},
                           {s5, "C4", "='10.적용대가산출근거'!K4"},
                           {s5, "E4", "='10.적용대가산출근거'!C4"},
                           {s5, "F4", "=ROUND(C4*E4,3)"},
                           {s5, "H4", "=TRUNC(ROUND((G4-D4)/D4,12),4)"},
                           {s5, "I4", "=INT(ROUND(E4*H4,6))"},
                           {s5, "J4", "=INT(ROUND(C4*I4,6))"},
                           {s5, "K4", "=E4+I4"},
                           {s5, "A5", "① 직접인건비 소계"},
                           {s5, "F5", "=ROUND(SUM(F4:F4),3)"},
                           {s5, "J5", "=ROUND(SUM(J4:J4),3)"},
                           {s5, "A6", "② 제경비 (①×74.9%)"},
                           {s5, "F6", "=INT(ROUND(F5*0.749,6))"},
                           {s5, "J6", "=INT(ROUND(J5*0.749,6))"},
                           {s5, "A7", "③ 기술료 ((①+②)×14.5%)"},
                           {s5, "F7", "=INT(ROUND((F5+F6)*0.145,6))"},
                           {s5, "J7", "=INT(ROUND((J5+J6)*0.145,6))"},
                           {s5, "A8", "④ 직접경비 (없음)"},
                           {s5, "A9", "소계 (①+②+③+④)"},
                           {s5, "F9", "=ROUND(F5+F6+F7+SUM(F8:F8),3)"},
                           {s5, "J9", "=ROUND(J5+J6+J7+SUM(J8:J8),3)"},
                           {s5, "A10", "부가가치세 (소계×10%)"},
                           {s5, "F10", "=INT(ROUND(F9*0.1,6))"},
                           {s5, "J10", "=INT(ROUND(J9*0.1,6))"},
                           {s5, "A11", "합계"},
                           {s5, "F11", "=ROUND(F9+F10,3)"},
                           {s5, "J11", "=ROUND(J9+J10,3)"},
                           {s5, "A12", "조정율(K) = ROUNDDOWN(등락폭합계÷적용대가, 4)"},
                           {s5, "F12", "=ROUNDDOWN(ROUND(J11/F11,12),4)"},

                           {s4, "A1", "[붙임 4] 물가변동으로 인한 계약금액 조정내역서"},
                           {s4, "C4", "='10.적용대가산출근거'!D4"},
                           {s4, "D4", "='10.적용대가산출근거'!E4"},
                           {s4, "E4", "='10.적용대가산출근거'!J4"},
                           {s4, "F4", "=ROUND(D4-E4,3)"},
                           {s4, "D5", "=ROUND(SUM(D4:D4),3)"},
                           {s4, "E5", "=ROUND(SUM(E4:E4),3)"},
                           {s4, "F5", "=ROUND(D5-E5,3)"},
                           {s4, "D6", "=INT(ROUND(D5*0.749,6))"},
                           {s4, "E7", "=INT(ROUND((E5+E6)*0.145,6))"},
                           {s4, "A8", "④ 직접경비 (없음)"},
                           {s4, "D9", "=ROUND(D5+D6+D7+SUM(D8:D8),3)"},
                           {s4, "F9", "=ROUND(D9-E9,3)"},
                           {s4, "E10", "=INT(ROUND(E9*0.1,6))"},
                           {s4, "A11", "계약금액 합계"},
                           {s4, "D11", "=ROUND(D9+D10,3)"},
                           {s4, "F11", "=ROUND(D11-E11,3)"},

                           {s3, "A1", "[붙임 3] 물가변동으로 인한 계약금액 조정내역총괄서"},
                           {s3, "A4", "직접인건비"},
                           {s3, "B4", "='4조정내역서'!D5"},
                           {s3, "C4", "='4조정내역서'!E5"},
                           {s3, "D4", "=ROUND(B4-C4,3)"},
                           {s3, "E4", "5조정율산출표 ① 참조"},
                           {s3, "A5", "제경비"},
                           {s3, "B5", "='4조정내역서'!D6"},
                           {s3, "E5", "직접인건비의 74.9%"},
                           {s3, "A6", "기술료"},
                           {s3, "C6", "='4조정내역서'!E7"},
                           {s3, "E6", "(직접인건비+제경비)의 14.5%"},
                           {s3, "A7", "공급가액"},
                           {s3, "B7", "=ROUND(SUM(B4:B6),3)"},
                           {s3, "C7", "=ROUND(SUM(C4:C6),3)"},
                           {s3, "D7", "=ROUND(B7-C7,3)"},
                           {s3, "A8", "부가가치세"},
                           {s3, "B8", "='4조정내역서'!D10"},
                           {s3, "C8", "='4조정내역서'!E10"},
                           {s3, "D8", "=ROUND(B8-C8,3)"},
                           {s3, "A9", "계약금액"},
                           {s3, "B9", "=ROUND(B7+B8,3)"},
                           {s3, "C9", "=ROUND(C7+C8,3)"},
                           {s3, "D9", "=ROUND(B9-C9,3)"},
                       });
    // The placeholder holds plain zeros, and nothing follows the rows of the layout.
    for (const char* cell : {"F8", "J8"}) EXPECT_EQ(book.sheet(s5).number(cell), 0) << cell;
    // The subtotals in row 9 sum over row 8 as well, so numeric zeros let the same formula shape
    // serve with and without direct expenses.
    for (const char* cell : {"D8", "E8", "F8"}) EXPECT_EQ(book.sheet(s4).number(cell), 0) << cell;
    // Sheet 10 ends with its total row, directly below the jobs.
    EXPECT_EQ(book.sheet(s10).last_row(), 5);
    EXPECT_EQ(book.sheet(s5).last_row(), 12);
    // One row fewer than sheet 5, because sheet 4 has no row for the rate K.
    EXPECT_EQ(book.sheet(s4).last_row(), 11);
    // Sheet 3 has no line for the placeholder: labour, overhead, fee, supply price, VAT and
    // contract amount fill rows 4 to 9. Its length depends on the direct expenses and not on the
    // number of jobs.
    EXPECT_EQ(book.sheet(s3).last_row(), 9);
    EXPECT_EQ(book.sheet("2조정내역총괄표").last_row(), 14);
    // Sheet 2 has a fixed length, but the cover sheet ends at row 21 only when there are no
    // warnings.
    EXPECT_EQ(book.sheet("1종합의견서").last_row(), 21);
}

// Two jobs and two direct expenses move every row below the jobs, and the direct-expense rows of
// sheet 4 are carried over to sheet 3.
TEST(ServiceRequestWorkbook, TwoJobsAndTwoDirectExpenses) {
    // The rate K of sheet 5 lands in row 10 + jobs + expense rows, where no expense still counts
    // as one row: 10 + 1 + 1 = 12 for the smallest layout, 10 + 2 + 2 = 14 here. The links from
    // sheet 2 have to follow it.
    const auto written = write_request(two_jobs_performed_in_part(), two_direct_expenses());
    const XlsxPackage& book = *written->book;
    const std::string s5 = "5조정율산출표";
    const std::string s4 = "4조정내역서";
    const std::string s3 = "3조정내역총괄서";
    expect_cells(book, {
                           {"10.적용대가산출근거", "E6", "=ROUND(SUM(E4:E5),3)"},
                           {s5, "F6", "=ROUND(SUM(F4:F5),3)"},
                           {s5, "F7", "=INT(ROUND(F6*0.749,6))"},
                           {s5, "F8", "=INT(ROUND((F6+F7)*0.145,6))"},
                           {s5, "A9", "④ 직접경비 - 주재비 (①×3.00%)"},
                           {s5, "F9", "=INT(ROUND(F6*0.03,6))"},
                           {s5, "J9", "=INT(ROUND(J6*0.03,6))"},
                           {s5, "A10", "④ 직접경비 - 여비 (①×1.25%)"},
                           {s5, "F10", "=INT(ROUND(F6*0.0125,6))"},
                           {s5, "F11", "=ROUND(F6+F7+F8+SUM(F9:F10),3)"},
                           {s5, "F12", "=INT(ROUND(F11*0.1,6))"},
                           {s5, "F13", "=ROUND(F11+F12,3)"},
                           {s5, "F14", "=ROUNDDOWN(ROUND(J13/F13,12),4)"},
                           // One decimal on sheet 4, rounded half away from zero as a cell rounds: 1.25 % reads 1.3 %.
                           {s4, "A9", "④ 직접경비 - 주재비 (①×3.0%)"},
                           {s4, "A10", "④ 직접경비 - 여비 (①×1.3%)"},
                           {s4, "E10", "=INT(ROUND(E6*0.0125,6))"},
                           {s4, "F10", "=ROUND(D10-E10,3)"},
                           {s4, "A13", "계약금액 합계"},
                           {s3, "A7", "직접경비-주재비"},
                           {s3, "B7", "='4조정내역서'!D9"},
                           {s3, "E7", "직접인건비의 3.0%"},
                           {s3, "A8", "직접경비-여비"},
                           {s3, "C8", "='4조정내역서'!E10"},
                           {s3, "E8", "직접인건비의 1.3%"},
                           {s3, "A9", "공급가액"},
                           {s3, "B9", "=ROUND(SUM(B4:B8),3)"},
                           {s3, "A10", "부가가치세"},
                           {s3, "B10", "='4조정내역서'!D12"},
                           {s3, "A11", "계약금액"},
                           {s3, "B11", "=ROUND(B9+B10,3)"},
                           {"2조정내역총괄표", "B8", "='5조정율산출표'!F13"},
                           {"2조정내역총괄표", "B10", "='5조정율산출표'!F14"},
                       });
    // The inputs are plain values.
    const XlsxSheet& s10 = book.sheet("10.적용대가산출근거");
    // Row 5 is the second job, which shows that inputs are written per row and not just for the
    // first one.
    EXPECT_EQ(s10.text("A5"), "상주기술자(전력)");
    EXPECT_EQ(s10.text("B5"), "개월");
    EXPECT_EQ(s10.number("C5"), 6288040);
    EXPECT_EQ(s10.number("D5"), 18.9);
    // F, G and H are the three quantities of which the row takes the greatest. MAX(2, 3.5, 1)
    // gives 3.5 performed months, which leaves 18.9 - 3.5 = 15.4. At 6288040 a month the full
    // amount is 118843956, the performed part 22008140 and the remainder 96835816.
    EXPECT_EQ(s10.number("F5"), 2);
    EXPECT_EQ(s10.number("G5"), 3.5);
    EXPECT_EQ(s10.number("H5"), 1);
    // Following the row formulas of the one-job test, (5966336 - 5887892) / 5887892 = 0.01332...
    // is cut to 0.0133. Applied to the contract price, 6288040 × 0.0133 = 83630.932 is cut to
    // 83630, and over the 15.4 remaining months that makes 1287902.
    EXPECT_EQ(book.sheet(s5).number("D5"), 5887892);
    EXPECT_EQ(book.sheet(s5).number("G5"), 5966336);
}

// Rates keep the digits they were entered with in formulas; labels show them rounded.
TEST(ServiceRequestWorkbook, RatesKeepTheirDigitsInFormulas) {
    // The context is kept in a variable because the adjusted options and the export both need it.
    const ContractContext context = sample_context();
    // 0.00125 is 0.125 %, chosen so that the two label precisions differ: sheet 5 shows 0.13 %
    // with two decimals, sheet 4 shows 0.1 % with one.
    ServiceAdjustmentOptions rates = service_options(context, {{"인쇄비", D("0.00125")}});
    // The trailing zero is deliberate: the formula must read 0.7490, so the rate may not pass
    // through a floating-point number or be normalised on its way to the cell. The label still
    // reads 74.9%.
    rates.overhead_rate = D("0.7490");
    rates.technical_fee_rate = D("0.15");
    rates.vat_rate = D("0.10");
    const auto written = write_request(worked_example_jobs(), rates, context);
    expect_cells(*written->book, {
                                     {"5조정율산출표", "F7", "=INT(ROUND(F6*0.7490,6))"},
                                     {"5조정율산출표", "A7", "② 제경비 (①×74.9%)"},
                                     {"5조정율산출표", "F8", "=INT(ROUND((F6+F7)*0.15,6))"},
                                     {"5조정율산출표", "A8", "③ 기술료 ((①+②)×15.0%)"},
                                     {"5조정율산출표", "F9", "=INT(ROUND(F6*0.00125,6))"},
                                     {"5조정율산출표", "A9", "④ 직접경비 - 인쇄비 (①×0.13%)"},
                                     {"5조정율산출표", "F11", "=INT(ROUND(F10*0.10,6))"},
                                     {"4조정내역서", "A9", "④ 직접경비 - 인쇄비 (①×0.1%)"},
                                     {"3조정내역총괄서", "E5", "직접인건비의 74.9%"},
                                 });
}

// Follows the results from sheet 5 to sheet 2 and from there to the cover sheet, which links to
// sheet 2 alone. With two jobs and no direct expense, sheet 5 has its total in row 12 and K in row
// 13.
TEST(ServiceRequestWorkbook, SummarySheetsReferToTheCalculationSheets) {
    const auto written = write_request(worked_example_jobs());
    const XlsxPackage& book = *written->book;
    const std::string s2 = "2조정내역총괄표";
    const std::string s1 = "1종합의견서";
    // Sheet 2 works out the final amount. With an applicable price of 500000000, a rate of 0.0312
    // and an advance of 0.3, B11 is 15600000, B13 is 4680000 and B14 cuts the difference of
    // 10920000 to 10900000. When prices fall, B13 is 0 and TRUNC cuts towards zero, so -10920000
    // becomes -10900000.
    expect_cells(
        book,
        {
            {s2, "A1", "[붙임 2] 물가변동으로 인한 계약금액 조정내역 총괄표"},
            {s2, "A3", "용역명"},
            {s2, "B3", "세미르 시험 건설사업관리용역"},
            {s2, "A4", "계약상대자"},
            {s2, "B4", "(주)세미르엔지니어링"},
            {s2, "A6", "구분"},
            {s2, "B6", "검토내용"},
            {s2, "C6", "비고"},
            {s2, "A7", "① 물가변동 대상 계약금액(B, 원계약금액)"},
            {s2, "C7", "도급(용역)계약서 참조"},
            {s2, "A8", "② 물가변동 적용대가(D)"},
            {s2, "B8", "='5조정율산출표'!F12"},
            {s2, "C8", "조정율산출표 합계(H22 상당) 참조"},
            {s2, "A9", "③ 물가변동 적용제외 계약금액(C=B-D)"},
            {s2, "B9", "=ROUND(B7-B8,3)"},
            {s2, "C9", "참고: 3/4번 시트는 전체 인월수 기준 상세 내역"},
            {s2, "A10", "④ 물가변동 조정율(A)"},
            {s2, "B10", "='5조정율산출표'!F13"},
            {s2, "C10", "조정율산출표 참조"},
            {s2, "A11", "⑤ 등락대상 조정금액(G=A×D)"},
            {s2, "B11", "=TRUNC(ROUND(B8*B10,6),0)"},
            {s2, "A12", "선금급 지급비율(E)"},
            {s2, "C12", "선금급 지급 당시 계약금액 대비 비율"},
            {s2, "A13", "⑥ 선금급 공제금액(F=D×A×E, 증액시만)"},
            {s2, "B13", "=IF(B11>0,TRUNC(ROUND(B8*B10*B12,6),0),0)"},
            {s2, "A14", "⑦ 물가변동 조정 적용금액(10만원단위 절사)"},
            {s2, "B14", "=TRUNC(ROUND(B11-B13,6),-5)"},

            {s1, "A1", "물가변동(건설사업관리등)으로 인한 계약금액 조정에 대한 종합의견서"},
            {s1, "A3", "용역명"},
            {s1, "A4", "계약상대자"},
            {s1, "B4", "(주)세미르엔지니어링"},
            {s1, "A5", "적용 법령"},
            {s1, "B5", "국가계약법"},
            {s1, "A6", "계약체결일"},
            {s1, "B6", "2024-01-02"},
            {s1, "A7", "조정기준일"},
            {s1, "B7", "2024-06-30"},
            {s1, "A8", "원계약금액"},
            {s1, "A10", "물가변동 조정율"},
            {s1, "B10", "='2조정내역총괄표'!B10"},
            {s1, "A11", "물가변동 적용대가"},
            {s1, "B11", "='2조정내역총괄표'!B8"},
            {s1, "A12", "최종 조정금액"},
            {s1, "B12", "='2조정내역총괄표'!B14"},
            {s1, "A14", "요건 충족 여부"},
            {s1, "B14", "기간요건(90일 이상 경과): 충족 (경과 180일) / 변동요건(3% 이상): 충족"},
            {s1, "A18", "책임건설사업관리기술인  홍길동  (인)"},
            {s1, "A21",
             "※ 본 문서는 세미르 프로그램이 자동 생성한 초안입니다. 제출 전 담당 기술인의 검토·보완이 필요합니다."},
        });
    // The contract amount and the advance payment ratio are inputs, so they are stored as numbers
    // and not as links. The ratio is a fraction, 0.3, which the cell's percent format shows as
    // 30.00%.
    EXPECT_EQ(book.sheet(s2).number("B7"), 1234567890);
    EXPECT_EQ(book.sheet(s2).number("B12"), 0.3);
    EXPECT_EQ(book.sheet(s1).number("B8"), 1234567890);
    // The spacer rows must hold no cell at all; a cell that exists but is empty would fail here.
    EXPECT_EQ(book.sheet(s1).find("A2"), nullptr);
    EXPECT_EQ(book.sheet(s1).find("A9"), nullptr);
}

// The cover sheet's rows from the request paragraph on move down by the number of warnings; the
// paragraph cites the regime's articles; an empty reviewer name leaves a blank to fill in.
TEST(ServiceRequestWorkbook, CoverSheetFollowsWarningsRegimeAndReviewer) {
    // One variant of the cover sheet, with the rows and texts it should lead to.
    struct Case {
        const char* what;
        LawMode law_mode;
        std::string reviewer;
        bool late_base_date;  // 40 days after the contract and a tiny rise: two warnings
        // Row 16 plus the number of warnings; the rows below the paragraph are derived from it.
        int paragraph_row;
        std::string law_text;
        std::string paragraph_cites;
        std::string signature;
    };
    // The second case combines three changes: the local regime, a missing reviewer and a contract
    // that misses both requirements, with 40 days against 90 and a rise of 0.1 % against 3 %.
    const std::vector<Case> cases{
        {"national, named reviewer", LawMode::NATIONAL, "홍길동", false, 16, "국가계약법",
         "국가를 당사자로 하는 계약에 관한 법률 제19조, 동법 시행령 제64조 및 동법 시행규칙 제74조",
         "책임건설사업관리기술인  홍길동  (인)"},
        {"local, no reviewer, two warnings", LawMode::LOCAL, "", true, 18, "지방계약법",
         "지방자치단체를 당사자로 하는 계약에 관한 법률 제22조, 동법 시행령 제73조 및 동법 시행규칙 제72조",
         "책임건설사업관리기술인  (성명)  (인)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh context for each case, so that the changes of one don't reach the next.
        ContractContext context = sample_context();
        context.law_mode = c.law_mode;
        context.reviewer_name = c.reviewer;
        std::vector<PersonnelTracking> jobs = worked_example_jobs();
        if (c.late_base_date) {
            context.adjustment_base_date = ymd(2024, 2, 11);
            jobs = {job("책임감리원", "10", "1000000", "1000000", "1001000")};
        }
        // Built after the changes above, because the options are derived from the context.
        const ServiceAdjustmentOptions options = service_options(context);
        const FullServiceAdjustmentResult result = calc_full_service_adjustment(jobs, options);
        const std::vector<std::string>& warnings = result.service_result.requirement_check.warnings;
        // ASSERT, because the row numbers below hold only for this number of warnings.
        ASSERT_EQ(warnings.size(), c.late_base_date ? 2u : 0u);

        // Exports directly instead of through write_request, since the warnings of this very
        // result are compared with the sheet.
        const TempDir folder("semir-cover");
        export_service_contract_report(result, context, folder / "book.xlsx");
        const XlsxPackage book(folder / "book.xlsx");
        const XlsxSheet& sheet = book.sheet("1종합의견서");

        EXPECT_EQ(sheet.text("B5"), c.law_text);
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            // Warnings start in row 15, right below the requirement line in row 14. Two of them
            // fill rows 15 and 16, row 17 stays blank and the paragraph begins in row 18.
            const std::string cell = "A" + std::to_string(15 + i);
            EXPECT_EQ(sheet.text(cell), "⚠ " + warnings[i]);
            EXPECT_FALSE(book.format(sheet, cell).boxed);
        }
        const std::string p = "A" + std::to_string(c.paragraph_row);
        EXPECT_EQ(sheet.text("A" + std::to_string(c.paragraph_row - 1)), "");
        EXPECT_NE(sheet.text(p).find(c.paragraph_cites), std::string::npos) << sheet.text(p);
        // Compares the whole list, so the paragraph across A to F must be the one merged range on
        // the sheet.
        EXPECT_EQ(sheet.merges, std::vector<std::string>{p + ":F" + std::to_string(c.paragraph_row)});
        // Excel does not fit a row to the wrapped text of a merged cell, so the paragraph needs a
        // height of its own. It must move with the paragraph, and no other row may have one.
        EXPECT_EQ(sheet.row_heights, (std::map<int, double>{{c.paragraph_row, 48}}));
        const CellFormat paragraph = book.format(sheet, p);
        EXPECT_TRUE(paragraph.wrap);
        EXPECT_EQ(paragraph.vertical, "top");
        // The signature sits two rows below the paragraph and the notice five, which gives rows 18
        // and 21 without warnings.
        EXPECT_EQ(sheet.text("A" + std::to_string(c.paragraph_row + 2)), c.signature);
        EXPECT_TRUE(book.format(sheet, "A" + std::to_string(c.paragraph_row + 2)).bold);
        const CellFormat notice = book.format(sheet, "A" + std::to_string(c.paragraph_row + 5));
        EXPECT_TRUE(notice.italic);
        EXPECT_EQ(notice.font_color, "888888");
        EXPECT_EQ(sheet.last_row(), c.paragraph_row + 5);
    }
}

// Two jobs and two direct expenses give sheet 5 its last row at 14, which sets the row numbers
// used throughout this test.
TEST(ServiceRequestWorkbook, StylesBordersAndWidthsFollowTheForms) {
    const auto written = write_request(worked_example_jobs(), two_direct_expenses());
    const XlsxPackage& book = *written->book;

    // Titles, headings and boxed rows.
    for (const std::string& name : SHEETS) {
        const CellFormat title = book.format(book.sheet(name), "A1");
        EXPECT_TRUE(title.bold) << name;
        EXPECT_EQ(title.font_size, 14) << name;
    }
    const XlsxSheet& s5 = book.sheet("5조정율산출표");
    // The first, an inner and the last of the eleven heading cells stand for the whole row.
    for (const char* cell : {"A3", "H3", "K3"}) {
        const CellFormat heading = book.format(s5, cell);
        EXPECT_TRUE(heading.bold && heading.wrap && heading.boxed) << cell;
        EXPECT_EQ(heading.horizontal, "center") << cell;
        EXPECT_EQ(heading.vertical, "center") << cell;
    }
    for (int row = 4; row <= 14; ++row) {  // every data and total row, empty cells included
        for (const char column : std::string("ABCDEFGHIJK")) {
            const std::string cell = column + std::to_string(row);
            EXPECT_TRUE(book.format(s5, cell).boxed) << cell;
        }
    }
    // One column to the right and one row below: the border must end exactly with the table.
    EXPECT_FALSE(book.format(s5, "L4").boxed);
    EXPECT_FALSE(book.format(s5, "A15").boxed);

    // Expected number format and weight of one cell.
    struct Look {
        std::string sheet;
        std::string cell;
        std::string number_format;
        bool bold;
    };
    // Month counts stay in General because "#,##0" would show 18.9 as 19. On total rows the label
    // is bold while the amounts are not, as in A6 and L6 of sheet 10; VAT and overhead labels stay
    // plain.
    for (const Look& look : std::vector<Look>{
             {"5조정율산출표", "C4", "General", false},       {"5조정율산출표", "D4", "#,##0", false},
             {"5조정율산출표", "H4", "0.0000", false},        {"5조정율산출표", "J5", "#,##0", false},
             {"5조정율산출표", "A6", "General", true},        {"5조정율산출표", "A7", "General", false},
             {"5조정율산출표", "A11", "General", true},       {"5조정율산출표", "A13", "General", true},
             {"10.적용대가산출근거", "C4", "#,##0", false},   {"10.적용대가산출근거", "D4", "General", false},
             {"10.적용대가산출근거", "K4", "General", false}, {"10.적용대가산출근거", "L6", "#,##0", false},
             {"10.적용대가산출근거", "A6", "General", true},  {"4조정내역서", "C4", "General", false},
             {"4조정내역서", "F8", "#,##0", false},           {"3조정내역총괄서", "A4", "General", false},
             {"3조정내역총괄서", "A9", "General", true},      {"3조정내역총괄서", "A10", "General", false},
             {"3조정내역총괄서", "D11", "#,##0", false},      {"2조정내역총괄표", "A3", "General", false},
             {"2조정내역총괄표", "B10", "0.00%", false},      {"2조정내역총괄표", "B12", "0.00%", false},
             {"2조정내역총괄표", "A14", "General", true},     {"1종합의견서", "B8", "#,##0", false},
             {"1종합의견서", "B10", "0.00%", false},          {"1종합의견서", "A14", "General", true}}) {
        const CellFormat format = book.format(book.sheet(look.sheet), look.cell);
        EXPECT_EQ(format.number_format, look.number_format) << look.sheet << "!" << look.cell;
        EXPECT_EQ(format.bold, look.bold) << look.sheet << "!" << look.cell;
    }
    // Plain cells of sheets 2 and 1 carry no border.
    for (const auto& [sheet, cell] : std::vector<std::pair<std::string, std::string>>{
             {"2조정내역총괄표", "A3"}, {"2조정내역총괄표", "B4"}, {"1종합의견서", "A14"}, {"1종합의견서", "B14"}}) {
        EXPECT_FALSE(book.format(book.sheet(sheet), cell).boxed) << sheet << "!" << cell;
    }
    // The counterpart within the same two sheets, plus cells from the lower rows of sheets 3 and
    // 4: here the border is required.
    for (const auto& [sheet, cell] : std::vector<std::pair<std::string, std::string>>{{"2조정내역총괄표", "C11"},
                                                                                      {"2조정내역총괄표", "C14"},
                                                                                      {"1종합의견서", "B3"},
                                                                                      {"1종합의견서", "B12"},
                                                                                      {"3조정내역총괄서", "E10"},
                                                                                      {"4조정내역서", "B13"}}) {
        EXPECT_TRUE(book.format(book.sheet(sheet), cell).boxed) << sheet << "!" << cell;
    }

    // The three key results: K, and the final amount on sheets 2 and 1.
    for (const auto& [sheet, cell, number_format] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"5조정율산출표", "F14", "0.00%"}, {"2조정내역총괄표", "B14", "#,##0"}, {"1종합의견서", "B12", "#,##0"}}) {
        // K is cut to four decimals, so "0.00%" shows it in full: 0.0312 reads 3.12%.
        const CellFormat key = book.format(book.sheet(sheet), cell);
        EXPECT_TRUE(key.bold) << sheet;
        EXPECT_EQ(key.font_size, 12) << sheet;
        EXPECT_EQ(key.font_color, "C00000") << sheet;
        EXPECT_EQ(key.number_format, number_format) << sheet;
        EXPECT_TRUE(key.boxed) << sheet;
    }

    // Widths from column A onwards. The length of each list also fixes how many columns have a
    // width set.
    const std::map<std::string, std::vector<double>> widths{
        {"10.적용대가산출근거", {18, 8, 14, 10, 15, 10, 10, 10, 12, 14, 12, 15}},
        {"5조정율산출표", {26, 8, 14, 14, 14, 16, 14, 12, 12, 14, 14}},
        {"4조정내역서", {32, 8, 14, 16, 16, 18}},
        {"3조정내역총괄서", {22, 16, 16, 18, 26}},
        {"2조정내역총괄표", {34, 20, 28}},
        {"1종합의견서", {20, 45}},
    };
    for (const auto& [name, expected] : widths) {
        const XlsxSheet& sheet = book.sheet(name);
        EXPECT_EQ(sheet.column_widths.size(), expected.size()) << name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Builds the column name from a single letter, which works up to Z; the widest sheet
            // ends at L.
            const std::string column(1, static_cast<char>('A' + i));
            // ASSERT comes first because at() would throw on a missing column.
            ASSERT_TRUE(sheet.column_widths.contains(column)) << name << " " << column;
            // A stored width can carry a fraction for the cell padding, so just the whole part
            // counts: 18.71 passes for 18, 17.99 does not.
            EXPECT_EQ(std::floor(sheet.column_widths.at(column)), expected[i]) << name << " " << column;
        }
    }
}

// The exporter must reject the result before it leaves anything on disk.
TEST(ServiceRequestWorkbook, RefusesAResultWithoutJobsAndLeavesNoFile) {
    const TempDir folder("semir-service");
    FullServiceAdjustmentResult empty =
        calc_full_service_adjustment(worked_example_jobs(), service_options(sample_context()));
    // Starts from a complete result and removes just the tracking rows, so that the refusal can be
    // traced to this one gap.
    empty.tracking_results.clear();
    try {
        export_service_contract_report(empty, sample_context(), folder / "book.xlsx");
        // Reached only if the export returns normally. FAIL leaves the test at once, so the folder
        // check below is then skipped; an exception of another type passes the handler and is
        // reported by GoogleTest.
        FAIL() << "expected a failure";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "최소 1개 이상의 인건비 항목이 필요합니다");
    }
    // Looks at the whole folder and not just at book.xlsx, so a leftover under another name would
    // be noticed too.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace semir::test
