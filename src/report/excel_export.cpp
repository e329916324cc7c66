#include "report/excel_export.h"

#include "platform/date.h"
#include "report/xlsx_workbook.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace semir {
namespace {

const CellStyle HEADER_FONT{.bold = true};
const CellStyle TITLE_FONT{.bold = true, .font_size = 14};
const CellStyle MONEY_FORMAT{.number_format = "#,##0"};
const CellStyle PERCENT_FORMAT{.number_format = "0.00%"};
const CellStyle RATIO_FORMAT{.number_format = "0.0000"};
const CellStyle COEFFICIENT_FORMAT{.number_format = "0.00000"};
const CellStyle CENTERED_HEADER = HEADER_FONT | CellStyle{.horizontal = HorizontalAlign::center};

constexpr std::string_view ITEM_METHOD_LABEL = "품목조정율";
constexpr std::string_view INDEX_METHOD_LABEL = "지수조정율";

std::string date_text(const std::optional<Date>& date, std::string_view when_absent = {}) {
    return date ? format_date(*date) : std::string(when_absent);
}

std::string_view met_text(bool met) { return met ? "충족" : "미충족"; }

// The summary sheet of either method: contract data, K and the amounts, the advisory verdict, and
// the warnings of the eligibility check below it.
template <class Result>
void _write_summary_block(Worksheet& sheet, const ContractContext& context, std::string_view method_label,
                          const Result& result) {
    sheet.text(1, 'A', "물가변동으로 인한 계약금액 조정 - " + std::string(method_label) + " (조정내역총괄표)",
               TITLE_FONT);

    const RequirementCheck& check = result.requirement_check;
    const auto label = [&](int row, std::string_view text) { sheet.text(row, 'A', text, HEADER_FONT); };
    label(3, "공사(용역)명");
    sheet.text(3, 'B', context.project_name);
    label(4, "시공사/수행사");
    sheet.text(4, 'B', context.contractor_name);
    label(5, "적용 법령");
    sheet.text(5, 'B', law_mode_value(context.law_mode));
    label(6, "계약체결일");
    sheet.text(6, 'B', date_text(context.contract_date));
    label(7, "직전조정기준일");
    sheet.text(7, 'B', date_text(context.last_adjustment_date, "(없음)"));
    label(8, "조정기준일");
    sheet.text(8, 'B', date_text(context.adjustment_base_date));
    label(9, "원계약금액");
    sheet.number(9, 'B', context.contract_amount, MONEY_FORMAT);
    label(10, "조정율(K)");
    sheet.number(10, 'B', result.adjustment_rate_k, PERCENT_FORMAT);
    label(11, "조정금액");
    sheet.number(11, 'B', result.adjustment_amount, MONEY_FORMAT);
    label(12, "선금공제금액");
    sheet.number(12, 'B', result.advance_payment_deduction, MONEY_FORMAT);
    label(13, "최종조정금액");
    sheet.number(13, 'B', result.final_adjustment_amount, MONEY_FORMAT);
    label(14, "증액/감액");
    sheet.text(14, 'B', result.is_increase ? "증액" : "감액");
    label(15, "변동요건(3%) 충족");
    sheet.text(15, 'B', met_text(check.meets_fluctuation_requirement));
    label(16, "기간요건(90일) 충족");
    sheet.text(16, 'B', met_text(check.meets_period_requirement));
    label(17, "경과일수");
    sheet.number(17, 'B', static_cast<double>(check.elapsed_days));

    if (!check.warnings.empty()) {
        label(19, "주의사항");
        int row = 20;
        for (const std::string& warning : check.warnings) sheet.text(row++, 'A', warning);
    }

    sheet.column_width('A', 20);
    sheet.column_width('B', 40);
}

// The detail sheets come in two looks: the single-method workbooks centre the headings, format the
// numbers and set the column widths; the combined workbook keeps bold headings and General cells.
enum class DetailLook { formatted, plain };

void write_headings(Worksheet& sheet, const auto& headings, DetailLook look) {
    const CellStyle& style = look == DetailLook::formatted ? CENTERED_HEADER : HEADER_FONT;
    sheet.table_heading_row(1);
    char column = 'A';
    for (std::string_view heading : headings) sheet.text(1, column++, heading, style);
}

void write_item_details(Worksheet& sheet, const ItemAdjustmentResult& result, DetailLook look) {
    static constexpr std::array<std::string_view, 10> headings{
        "품명",         "잔여수량", "계약단가(a)",   "입찰시단가(b)", "물가변동시단가(c)",
        "등락율(d)",    "판정기준", "단가등락폭(e)", "조정단가(f)",   "금액등락폭"};
    write_headings(sheet, headings, look);

    const bool formatted = look == DetailLook::formatted;
    const CellStyle& money = formatted ? MONEY_FORMAT : CellStyle{};
    const CellStyle& percent = formatted ? PERCENT_FORMAT : CellStyle{};
    int row = 2;
    for (const ItemRowResult& line : result.row_results) {
        sheet.text(row, 'A', line.row.name);
        sheet.number(row, 'B', line.row.remaining_qty);
        sheet.number(row, 'C', line.row.contract_unit_price, money);
        sheet.number(row, 'D', line.row.bid_unit_price, money);
        sheet.number(row, 'E', line.row.adjustment_unit_price, money);
        sheet.number(row, 'F', line.fluctuation_rate_d, percent);
        sheet.text(row, 'G', line.rule_applied);
        sheet.number(row, 'H', line.unit_price_change_e, money);
        sheet.number(row, 'I', line.adjusted_unit_price_f, money);
        sheet.number(row, 'J', line.amount_change, money);
        ++row;
    }

    if (formatted) {
        static constexpr std::array<double, 10> widths{24, 10, 14, 14, 14, 10, 10, 14, 14, 14};
        char column = 'A';
        for (double width : widths) sheet.column_width(column++, width);
    }
}

void write_index_details(Worksheet& sheet, const IndexAdjustmentResult& result, DetailLook look) {
    static constexpr std::array<std::string_view, 4> headings{"비목군", "계수(가중치)", "지수변동율",
                                                              "조정기준일계수"};
    write_headings(sheet, headings, look);

    const bool formatted = look == DetailLook::formatted;
    int row = 2;
    for (const CostCategoryResult& category : result.category_results) {
        sheet.text(row, 'A', cost_category_value(category.category));
        sheet.number(row, 'B', category.weight, formatted ? PERCENT_FORMAT : CellStyle{});
        sheet.number(row, 'C', category.index_change_rate, formatted ? RATIO_FORMAT : CellStyle{});
        sheet.number(row, 'D', category.base_date_coefficient, formatted ? COEFFICIENT_FORMAT : CellStyle{});
        ++row;
    }

    if (formatted) {
        static constexpr std::array<double, 4> widths{12, 16, 14, 16};
        char column = 'A';
        for (double width : widths) sheet.column_width(column++, width);
    }
}

}  // namespace

void export_item_adjustment(const ItemAdjustmentResult& result, const ContractContext& context,
                            const std::filesystem::path& path) {
    Workbook book;
    _write_summary_block(book.add_sheet("조정내역총괄표"), context, ITEM_METHOD_LABEL, result);
    write_item_details(book.add_sheet("품목별 상세"), result, DetailLook::formatted);
    book.save_as(path);
}

void export_index_adjustment(const IndexAdjustmentResult& result, const ContractContext& context,
                             const std::filesystem::path& path) {
    Workbook book;
    _write_summary_block(book.add_sheet("조정내역총괄표"), context, INDEX_METHOD_LABEL, result);
    write_index_details(book.add_sheet("비목군별 상세"), result, DetailLook::formatted);
    book.save_as(path);
}

void export_combined(const std::optional<ItemAdjustmentResult>& item_result,
                     const std::optional<IndexAdjustmentResult>& index_result, const ContractContext& context,
                     const std::filesystem::path& path) {
    if (!item_result && !index_result) {
        throw std::invalid_argument("통합 내보내기할 결과가 없습니다: 품목조정율 또는 지수조정율을 먼저 계산해주세요");
    }
    Workbook book;
    if (item_result) {
        _write_summary_block(book.add_sheet("조정내역총괄표(품목)"), context, ITEM_METHOD_LABEL, *item_result);
        write_item_details(book.add_sheet("품목별 상세"), *item_result, DetailLook::plain);
    }
    if (index_result) {
        _write_summary_block(book.add_sheet("조정내역총괄표(지수)"), context, INDEX_METHOD_LABEL, *index_result);
        write_index_details(book.add_sheet("비목군별 상세"), *index_result, DetailLook::plain);
    }
    book.save_as(path);  // the first sheet is the active one
}

}  // namespace semir
