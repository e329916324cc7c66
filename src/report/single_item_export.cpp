/*
 * Builds the one-sheet workbook of a single-item price adjustment, writing inputs as values and
 * derived figures as formulas, so an edited input recalculates down to the final amount. Absolute
 * references tie the material rows to the input cells above the table. Each material row runs from
 * share and price movement to eligibility, unit change and amount in column M, and the totals
 * below chain from the sum of that column. Row numbers below the table come from a layout computed
 * from the material count, which must agree with where the rows were written.
 */
#include "report/single_item_export.h"

#include "calc_engine/law_rules.h"
#include "platform/text/number_text.h"
#include "report/form_sheet_styles.h"
#include "report/sheet_formulas.h"
#include "report/xlsx_workbook.h"

#include <string>

namespace semir {
namespace {

using namespace sheet_formulas;
using namespace form_sheet_styles;

// The cells of the inputs above the table.
constexpr int TOTAL_ROW = 4;      // T
constexpr int OVERHEAD_ROW = 5;   // 제경비율
constexpr int ADVANCE_ROW = 6;    // 선금율
constexpr int SHARE_MIN_ROW = 7;  // the share must exceed it
constexpr int RATE_MIN_ROW = 8;   // the price movement must reach it
// Must stay directly above FIRST_MATERIAL_ROW (11), where the material rows begin.
constexpr int HEADING_ROW = 10;
constexpr char VALUE_COLUMN = 'D';

// Both parts are anchored, as in "$D$4", so a material row copied or filled down in the
// spreadsheet still points at the same input.
std::string fixed(int row) { return std::string("$") + VALUE_COLUMN + "$" + std::to_string(row); }

// The label takes A to C, which leaves the value in D, the column that fixed() refers to.
void labelled_value(Worksheet& sheet, int row, std::string_view label, const Decimal& value, const CellStyle& style) {
    sheet.text(row, 'A', label, BOX);
    sheet.merge(row, 'A', 'C');
    sheet.box(row, 'A', 'C');
    sheet.number(row, VALUE_COLUMN, value, style);
}

void material_row(Worksheet& sheet, int row, const SingleItemMaterial& material) {
    const std::string r = std::to_string(row);
    sheet.text(row, 'A', material.name, BOX);
    sheet.text(row, 'B', material.spec, BOX);
    sheet.text(row, 'C', material.unit, BOX);
    sheet.number(row, 'D', material.remaining_qty,
                 CellStyle{.number_format = decimal_cell_format(material.remaining_qty)} | BOX);
    sheet.number(row, 'E', material.share_amount, MONEY);
    sheet.formula(row, 'F', "=E" + r + "/" + fixed(TOTAL_ROW), PERCENT);
    for (const auto& [column, price] :
         {std::pair{'G', &material.contract_unit_price}, std::pair{'H', &material.bid_unit_price},
          std::pair{'I', &material.adjustment_unit_price}}) {
        sheet.number(row, column, *price, CellStyle{.number_format = decimal_cell_format(*price)} | BOX);
    }
    sheet.formula(row, 'J', "=(I" + r + "-H" + r + ")/H" + r, PERCENT);
    // "초과" for the share, "이상" for the movement, a fall counting like a rise; both quotients are
    // rounded first so that binary noise cannot carry one across its threshold.
    const std::string share_ok = rounded_operand("F" + r, RATE_OPERAND_PLACES) + ">" + fixed(SHARE_MIN_ROW);
    const std::string rate_ok = "ABS(" + rounded_operand("J" + r, RATE_OPERAND_PLACES) + ")>=" + fixed(RATE_MIN_ROW);
    // The exact word "대상" is also what column L compares with, so the two must change together.
    // The inner IFs run only after the joint test fails: share met means the movement fell short,
    // movement met means the share did, and neither gives the combined reason.
    sheet.formula(row, 'K',
                  "=IF(AND(" + share_ok + "," + rate_ok + "),\"대상\",IF(" + share_ok + ",\"제외(등락률 미달)\",IF(" +
                      rate_ok + ",\"제외(비중 미달)\",\"제외(비중·등락률 미달)\")))",
                  BOX);
    // e by the item method's four cases, tested in order with strict comparisons.
    const std::string a = "G" + r;
    const std::string b = "H" + r;
    const std::string c = "I" + r;
    const std::string proportional = a + "*J" + r;
    // With b=1200 and c=1500, J is 0.25: a=1000 gives 1000*0.25=250, a=1300 gives 1500-1300=200,
    // and a=1600 gives 0. A fall (c<b) fails all three tests and reaches the last branch, so e is
    // negative.
    const std::string e = "IF(AND(" + a + "<" + b + "," + b + "<" + c + ")," + proportional + ",IF(AND(" + b + "<" + a +
                          "," + a + "<" + c + ")," + c + "-" + a + ",IF(AND(" + b + "<" + c + "," + c + "<" + a +
                          "),0," + proportional + ")))";
    sheet.formula(row, 'L', "=IF(K" + r + "=\"대상\"," + rounded_operand(e, AMOUNT_OPERAND_PLACES) + ",0)", MONEY);
    sheet.formula(row, 'M', "=" + rounded_operand("D" + r + "*L" + r, AMOUNT_OPERAND_PLACES), MONEY);
}

void total_row(Worksheet& sheet, int row, std::string_view label, std::string formula, const CellStyle& style) {
    sheet.text(row, 'A', label, BOX);
    sheet.merge(row, 'A', 'L');
    sheet.box(row, 'A', 'L');
    sheet.formula(row, 'M', std::move(formula), style);
}

}  // namespace

// The four totals follow the last material without a gap: 3 materials fill rows 11 to 13, so the
// totals stand in rows 14 to 17.
SingleItemSheetLayout single_item_sheet_layout(std::size_t material_count) {
    const int after = SingleItemSheetLayout::FIRST_MATERIAL_ROW + static_cast<int>(material_count);
    return {after, after + 1, after + 2, after + 3};
}

void add_single_item_sheet(Workbook& book, const SingleItemResult& result, const ContractContext& context) {
    const LawRule& rule = get_law_rule(result.law_mode);
    Worksheet& sheet = book.add_sheet(std::string(SINGLE_ITEM_SHEET));

    sheet.text(1, 'A', "단품조정 산출표", TITLE_FONT);
    sheet.text(2, 'A', "공사명: " + context.project_name);
    sheet.text(3, 'A',
               "근거: " + law_rule_texts(rule).decree_citation + rule.single_item_paragraph +
                   " (특정규격 자재별 가격변동, 품목조정률 3% 요건 미적용)");
    labelled_value(sheet, TOTAL_ROW, "재료비·노무비·경비 합계(T)", result.works_cost_total, MONEY);
    labelled_value(sheet, OVERHEAD_ROW, "제경비율", result.overhead_rate, PERCENT);
    labelled_value(sheet, ADVANCE_ROW, "선금율", result.advance_payment_rate, PERCENT);
    labelled_value(sheet, SHARE_MIN_ROW, "자재 비중 기준 (초과)", rule.single_item_share_threshold, PERCENT);
    labelled_value(sheet, RATE_MIN_ROW, "단가 등락률 기준 (이상)", rule.single_item_rate, PERCENT);

    // Makes the row repeat on each printed page and lets the check before saving name a bad number
    // by its column heading.
    sheet.table_heading_row(HEADING_ROW);
    char column = 'A';
    // The order must match the columns A to M that material_row fills, and the widths set at the
    // end.
    for (const std::string_view heading :
         {"자재명", "규격", "단위", "잔여수량", "자재금액(M)", "비중(M/T)", "계약단가(a)", "입찰시단가(b)",
          "물가변동시단가(c)", "등락률", "조정 대상", "단가변동(e)", "변동금액"}) {
        sheet.text(HEADING_ROW, column++, heading, HEADER);
    }
    int row = SingleItemSheetLayout::FIRST_MATERIAL_ROW;
    for (const SingleItemMaterialResult& material : result.materials) material_row(sheet, row++, material.material);

    const SingleItemSheetLayout layout = single_item_sheet_layout(result.materials.size());
    // Without materials sum_row is 11, so the range would be M11:M10 and take in the sum's own
    // cell, a circular reference; a plain zero avoids it.
    const std::string sum = result.materials.empty()
                                ? "=0"
                                : "=" + rounded_operand("SUM(" + at('M', SingleItemSheetLayout::FIRST_MATERIAL_ROW) +
                                                            ":" + at('M', layout.sum_row - 1) + ")",
                                                        AMOUNT_OPERAND_PLACES);
    total_row(sheet, layout.sum_row, "변동금액 합계 (조정 대상 자재)", sum, MONEY);
    const std::string amount = at('M', layout.amount_row);
    // For example, a sum of 1,234,567 at an overhead rate of 10% gives 1,358,023.7, cut to
    // 1,358,023.
    total_row(sheet, layout.amount_row, "조정금액 = 변동금액 합계 × (1 + 제경비율), 원 미만 절사",
              "=" + truncate_amount(at('M', layout.sum_row) + "*(1+" + fixed(OVERHEAD_ROW) + ")", 0), MONEY);
    // At an advance rate of 20%, 1,358,023 gives 271,604.6, cut to 271,604, which leaves 1,086,419
    // as the final amount. A zero or negative adjustment deducts nothing, so the final amount
    // equals it.
    total_row(sheet, layout.deduction_row, "선금공제 = 조정금액 × 선금율 (증액인 경우), 원 미만 절사",
              "=IF(" + amount + ">0," + truncate_amount(amount + "*" + fixed(ADVANCE_ROW), 0) + ",0)", MONEY);
    total_row(sheet, layout.final_row, "최종조정금액 = 조정금액 - 선금공제",
              "=" + amount + "-" + at('M', layout.deduction_row), KEY_RESULT);

    // Leaves one empty row between the totals and the warnings.
    row = layout.final_row + 2;
    for (const std::string& warning : result.warnings) sheet.text(row++, 'A', "※ " + warning, NOTE);

    column = 'A';
    for (const double width : {16.0, 12.0, 6.0, 16.0, 15.0, 9.0, 12.0, 12.0, 16.0, 9.0, 16.0, 12.0, 15.0}) {
        sheet.column_width(column++, width);
    }
}

// The sheet has to be added before saving, because a workbook with no sheets is refused. Saving
// also rejects numbers too large for a spreadsheet before it writes anything.
void export_single_item_adjustment(const SingleItemResult& result, const ContractContext& context,
                                   const std::filesystem::path& path) {
    Workbook book;
    add_single_item_sheet(book, result, context);
    book.save_as(path);
}

}  // namespace semir
