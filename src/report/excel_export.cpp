#include "report/excel_export.h"

#include "calc_engine/adjustment_method.h"
#include "calc_engine/law_rules.h"
#include "platform/text/date.h"
#include "platform/text/number_text.h"
#include "platform/text/utf8_text.h"
#include "report/form_sheet_styles.h"
#include "report/rounds_export.h"
#include "report/shown_outcome.h"
#include "report/single_item_export.h"
#include "report/xlsx_workbook.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace semir {
namespace {

const CellStyle HEADER_FONT{.bold = true};
const CellStyle TITLE_FONT{.bold = true, .font_size = 14};
// Headings wrap inside their column rather than run into the next one.
const CellStyle CENTERED_HEADER =
    HEADER_FONT | CellStyle{.horizontal = HorizontalAlign::center, .vertical = VerticalAlign::center, .wrap = true};
const CellStyle WRAPPED{.vertical = VerticalAlign::center, .wrap = true};
const CellStyle CENTERED{.horizontal = HorizontalAlign::center};
const CellStyle PERCENT_FORMAT{.number_format = percent_cell_format(2)};
const CellStyle RATIO_FORMAT{.number_format = fixed_cell_format(4)};
const CellStyle COLUMN_FIGURE_FORMAT{.number_format = fixed_cell_format(INDEX_COLUMN_PLACES)};

using form_sheet_styles::money;

// A number as entered (a quantity, an index), grouped, with the decimals it holds.
CellStyle given(const Decimal& value) { return CellStyle{.number_format = decimal_cell_format(value)}; }

std::string date_text(const std::optional<Date>& date, std::string_view when_absent = {}) {
    return date ? format_date(*date) : std::string(when_absent);
}

std::string_view met_text(bool met) { return met ? "충족" : "미충족"; }

// Character widths of a text in a column: a Korean syllable takes about two.
double text_width(std::string_view text) {
    double width = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t code_point = 0;
        offset += decode_utf8_at(text, offset, &code_point);
        width += code_point >= 0x1100 ? 2 : 1;
    }
    return width;
}

// The amounts the method's K rests on, shown below the verdict.
void write_basis_rows(Worksheet& sheet, const ItemAdjustmentResult& result) {
    sheet.text(18, 'A', "물가변동적용대가", HEADER_FONT);
    sheet.number(18, 'B', result.applicable_price_base, money(result.applicable_price_base));
    sheet.text(19, 'A', "제잡비율", HEADER_FONT);
    sheet.number(19, 'B', result.incidental_expense_rate, PERCENT_FORMAT);
}

void write_basis_rows(Worksheet& sheet, const IndexAdjustmentResult& result) {
    sheet.text(18, 'A', "물가변동적용대가", HEADER_FONT);
    sheet.number(18, 'B', result.applicable_price_base, money(result.applicable_price_base));
    sheet.text(19, 'A', "순공사금액", HEADER_FONT);
    sheet.number(19, 'B', result.net_construction_cost, money(result.net_construction_cost));
}

// The summary sheet of either method: contract data, K and the amounts, the advisory verdict, the
// amounts K rests on, and the warnings of the eligibility check below them. K and the amounts read
// as on the screen and in the review opinion (shown_outcome).
template <class Result>
void _write_summary_block(Worksheet& sheet, const ContractContext& context, Method method, const Result& result) {
    sheet.text(1, 'A', "물가변동으로 인한 계약금액 조정 - " + std::string(method_label(method)) + " (조정내역총괄표)",
               TITLE_FONT);

    const RequirementCheck& check = result.requirement_check;
    const ShownOutcome shown = shown_outcome(result);
    const auto label = [&](int row, std::string_view text) { sheet.text(row, 'A', text, HEADER_FONT); };
    const auto amount = [&](int row, std::string_view text, const Decimal& value) {
        label(row, text);
        sheet.number(row, 'B', value, money(value));
    };
    label(3, "공사(용역)명");
    sheet.text(3, 'B', context.project_name);
    label(4, "시공사/수행사");
    sheet.text(4, 'B', context.contractor_name);
    label(5, "적용 법령");
    sheet.text(5, 'B', law_mode_value(context.law_mode));
    label(6, "계약체결일");
    sheet.text(6, 'B', date_text(context.contract_date));
    // Beside the regime and the contract date: how the contract was let and its bid date, which
    // decide the base point the prices and indices are measured from.
    sheet.text(5, 'C', "계약방법", HEADER_FONT);
    sheet.text(5, 'D', contract_kind_value(context.contract_kind));
    sheet.text(6, 'C', "입찰일", HEADER_FONT);
    sheet.text(6, 'D', date_text(context.bid_date, "(없음)"));
    label(7, "직전조정기준일");
    sheet.text(7, 'B', date_text(context.last_adjustment_date, "(없음)"));
    label(8, "조정기준일");
    sheet.text(8, 'B', date_text(context.adjustment_base_date));
    amount(9, "원계약금액", context.contract_amount);
    label(10, "조정율(K)");
    sheet.number(10, 'B', shown.adjustment_rate_k, CellStyle{.number_format = shown.rate_k_cell_format()});
    amount(11, "조정금액", shown.adjustment_amount);
    amount(12, "선금공제금액", shown.advance_payment_deduction);
    amount(13, "최종조정금액", shown.final_adjustment_amount);
    label(14, "증액/감액");
    sheet.text(14, 'B', result.is_increase ? "증액" : "감액");
    const LawRuleTexts law = law_rule_texts(get_law_rule(check.law_mode));
    label(15, "변동요건(" + law.fluctuation + ") 충족");
    sheet.text(15, 'B', met_text(check.meets_fluctuation_requirement));
    label(16, "기간요건(" + law.period + ") 충족");
    sheet.text(16, 'B', met_text(check.meets_period_requirement));
    label(17, "경과일수");
    sheet.number(17, 'B', static_cast<double>(check.elapsed_days));
    write_basis_rows(sheet, result);

    if (!check.warnings.empty()) {
        label(21, "주의사항");
        int row = 22;
        for (const std::string& warning : check.warnings) sheet.text(row++, 'A', warning);
    }

    sheet.column_width('A', 20);
    sheet.column_width('B', 40);
    sheet.column_width('C', 12);
    sheet.column_width('D', 14);
}

// A detail sheet: its title in row 1, the headings in row 3 (printed on every page), the rows from 4.
constexpr int DETAIL_HEADING_ROW = 3;
constexpr int DETAIL_FIRST_ROW = 4;

void write_detail_head(Worksheet& sheet, std::string_view title, const auto& headings, const auto& widths) {
    sheet.text(1, 'A', title, TITLE_FONT);
    sheet.table_heading_row(DETAIL_HEADING_ROW);
    char column = 'A';
    for (std::string_view heading : headings) sheet.text(DETAIL_HEADING_ROW, column++, heading, CENTERED_HEADER);
    column = 'A';
    for (double width : widths) sheet.column_width(column++, width);
}

void write_item_details(Worksheet& sheet, const ItemAdjustmentResult& result) {
    // 순번, 규격 and 단위 beside the name, as in the bill, so that each line can be found there.
    static constexpr std::array<std::string_view, 13> headings{
        "순번",      "품명",        "규격",          "단위",
        "잔여수량",  "계약단가(a)", "입찰시단가(b)", "물가변동시단가(c)",
        "등락율(d)", "판정기준",    "단가등락폭(e)", "조정단가(f)",
        "금액등락폭"};
    // The name and grade columns are as wide as their longest text, within reason; a longer one
    // wraps, never cut.
    double name_width = 24;
    double spec_width = 12;
    for (const ItemRowResult& line : result.row_results) {
        name_width = std::max(name_width, text_width(line.row.name) + 2);
        spec_width = std::max(spec_width, text_width(line.row.spec) + 2);
    }
    const std::array<double, 13> widths{
        6, std::min(name_width, 60.0), std::min(spec_width, 30.0), 6, 10, 14, 14, 16, 10, 12, 14, 14, 16};
    write_detail_head(sheet, "품목별 조정 상세 - " + std::string(method_label(Method::item)), headings, widths);
    sheet.row_label_column('B');

    int row = DETAIL_FIRST_ROW;
    for (const ItemRowResult& line : result.row_results) {
        sheet.text(row, 'A', line.row.seq, CENTERED);
        sheet.text(row, 'B', line.row.name, WRAPPED);
        sheet.text(row, 'C', line.row.spec, WRAPPED);
        sheet.text(row, 'D', line.row.unit, CENTERED);
        sheet.number(row, 'E', line.row.remaining_qty, given(line.row.remaining_qty));
        sheet.number(row, 'F', line.row.contract_unit_price, money(line.row.contract_unit_price));
        sheet.number(row, 'G', line.row.bid_unit_price, money(line.row.bid_unit_price));
        sheet.number(row, 'H', line.row.adjustment_unit_price, money(line.row.adjustment_unit_price));
        sheet.number(row, 'I', line.fluctuation_rate_d, PERCENT_FORMAT);
        sheet.text(row, 'J', line.rule_applied, CENTERED);
        sheet.number(row, 'K', line.unit_price_change_e, money(line.unit_price_change_e));
        sheet.number(row, 'L', line.adjusted_unit_price_f, money(line.adjusted_unit_price_f));
        sheet.number(row, 'M', line.amount_change, money(line.amount_change));
        ++row;
    }

    // The sum of the rows, and with the incidental expenses the change that K divides.
    sheet.text(row, 'B', "합계", HEADER_FONT);
    sheet.number(row, 'M', result.base_amount_change, money(result.base_amount_change, HEADER_FONT));
    ++row;
    sheet.text(row, 'B',
               "제잡비 포함 합계 (합계 × (1 + 제잡비율 " + percent_text(result.incidental_expense_rate, 2) + "))",
               HEADER_FONT);
    sheet.number(row, 'M', result.total_amount_change, money(result.total_amount_change, HEADER_FONT));
}

void write_index_details(Worksheet& sheet, const IndexAdjustmentResult& result) {
    static constexpr std::array<std::string_view, 7> headings{
        "비목군", "금액", "기준시점지수", "비교시점지수", "계수(가중치)", "지수변동율", "조정기준일계수"};
    static constexpr std::array<double, 7> widths{12, 18, 14, 14, 14, 12, 16};
    write_detail_head(sheet, "비목군별 조정 상세 - " + std::string(method_label(Method::index)), headings, widths);

    // The weights and coefficients as the index tab shows them: they add up to 1 and to 1 + K.
    const ShownIndexColumns shown = shown_index_columns(result);
    int row = DETAIL_FIRST_ROW;
    for (std::size_t i = 0; i < result.category_results.size(); ++i) {
        const CostCategoryResult& category = result.category_results[i];
        sheet.text(row, 'A', cost_category_value(category.category));
        sheet.number(row, 'B', category.amount, money(category.amount));
        // Z is treated as unchanged and has no index.
        if (category.base_index)
            sheet.number(row, 'C', *category.base_index, given(*category.base_index));
        else
            sheet.text(row, 'C', "-", CENTERED);
        if (category.compare_index)
            sheet.number(row, 'D', *category.compare_index, given(*category.compare_index));
        else
            sheet.text(row, 'D', "-", CENTERED);
        sheet.number(row, 'E', shown.weights[i], COLUMN_FIGURE_FORMAT);
        sheet.number(row, 'F', category.index_change_rate, RATIO_FORMAT);
        sheet.number(row, 'G', shown.coefficients[i], COLUMN_FIGURE_FORMAT);
        ++row;
    }

    Decimal weight_sum;
    Decimal coefficient_sum;
    for (std::size_t i = 0; i < shown.weights.size(); ++i) {
        weight_sum += shown.weights[i];
        coefficient_sum += shown.coefficients[i];
    }
    sheet.text(row, 'A', "합계", HEADER_FONT);
    sheet.number(row, 'B', result.net_construction_cost, money(result.net_construction_cost, HEADER_FONT));
    sheet.number(row, 'E', weight_sum, HEADER_FONT | COLUMN_FIGURE_FORMAT);
    sheet.number(row, 'G', coefficient_sum, HEADER_FONT | COLUMN_FIGURE_FORMAT);
    ++row;
    sheet.text(row, 'A', "조정율(K) = 조정기준일계수 합계 − 1 (소수점 다섯째 자리 미만 절사)", HEADER_FONT);
    const ShownOutcome outcome = shown_outcome(result);
    sheet.number(row, 'G', outcome.adjustment_rate_k,
                 HEADER_FONT | CellStyle{.number_format = outcome.rate_k_cell_format()});
}

}  // namespace

std::string one_method_note(LawMode law_mode) {
    return "※ 한 계약에는 품목조정률과 지수조정률 중 하나만 적용하여 청구할 수 있음 (" +
           law_rule_texts(get_law_rule(law_mode)).decree_citation + "제2항)";
}

void export_item_adjustment(const ItemAdjustmentResult& result, const ContractContext& context,
                            const std::filesystem::path& path) {
    Workbook book;
    _write_summary_block(book.add_sheet("조정내역총괄표"), context, Method::item, result);
    write_item_details(book.add_sheet("품목별 상세"), result);
    book.save_as(path);
}

void export_index_adjustment(const IndexAdjustmentResult& result, const ContractContext& context,
                             const std::filesystem::path& path) {
    Workbook book;
    _write_summary_block(book.add_sheet("조정내역총괄표"), context, Method::index, result);
    write_index_details(book.add_sheet("비목군별 상세"), result);
    book.save_as(path);
}

// The detail sheets look as in the single-method workbooks, so that names are not cut, headings do
// not run into each other and rates read as percentages.
void export_combined(const std::optional<ItemAdjustmentResult>& item_result,
                     const std::optional<IndexAdjustmentResult>& index_result, const ContractContext& context,
                     const std::filesystem::path& path, const std::optional<SingleItemResult>& single_item_result,
                     const std::vector<RoundOutcome>& rounds) {
    if (!item_result && !index_result && !single_item_result) {
        throw std::invalid_argument("통합 내보내기할 결과가 없습니다: 품목조정율 또는 지수조정율을 먼저 계산해주세요");
    }
    Workbook book;
    Worksheet* item_summary = nullptr;
    Worksheet* index_summary = nullptr;
    if (item_result) {
        item_summary = &book.add_sheet("조정내역총괄표(품목)");
        _write_summary_block(*item_summary, context, Method::item, *item_result);
        write_item_details(book.add_sheet("품목별 상세"), *item_result);
    }
    if (index_result) {
        index_summary = &book.add_sheet("조정내역총괄표(지수)");
        _write_summary_block(*index_summary, context, Method::index, *index_result);
        write_index_details(book.add_sheet("비목군별 상세"), *index_result);
    }
    if (item_summary != nullptr && index_summary != nullptr) {
        // The decree allows one method per contract: the two results are for comparison, and only one
        // of them may be claimed. Said on both summary sheets, under their titles.
        const std::string note = one_method_note(context.law_mode);
        item_summary->text(2, 'A', note, HEADER_FONT);
        index_summary->text(2, 'A', note, HEADER_FONT);
    }
    // The single-item adjustment is no third method to choose: it applies beside either of them.
    if (single_item_result) add_single_item_sheet(book, *single_item_result, context);
    // A contract adjusted before: how this round follows the earlier ones.
    if (rounds.size() > 1) add_rounds_sheets(book, rounds, context);
    book.save_as(path);  // the first sheet is the active one
}

}  // namespace semir
