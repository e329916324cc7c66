#include "report/service_contract_report_export.h"

#include "calc_engine/adjustment_method.h"
#include "calc_engine/law_rules.h"
#include "platform/text/date.h"
#include "platform/text/number_text.h"
#include "report/sheet_formulas.h"
#include "report/xlsx_workbook.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace semir {
namespace {

using namespace sheet_formulas;

// ---- Shared styles ------------------------------------------------------------------------------

const CellStyle TITLE_FONT{.bold = true, .font_size = 14};
const CellStyle HEADER_FONT{.bold = true};
const CellStyle CENTER{.horizontal = HorizontalAlign::center, .vertical = VerticalAlign::center, .wrap = true};
const CellStyle BOX{.box = true};
const CellStyle MONEY_FMT{.number_format = "#,##0"};
const CellStyle PERCENT_FMT{.number_format = "0.00%"};
const CellStyle RATE_FMT{.number_format = "0.0000"};  // the fluctuation rate d
// K on sheet 5 and the final amount on sheets 2 and 1.
const CellStyle KEY_RESULT_FONT{.bold = true, .font_size = 12, .font_color = 0xC00000};
const CellStyle PARAGRAPH{.vertical = VerticalAlign::top, .wrap = true};
const CellStyle DRAFT_NOTICE{.italic = true, .font_color = 0x888888};

// ---- Sheet names, in tab order ------------------------------------------------------------------

constexpr std::string_view S1 = "1종합의견서";
constexpr std::string_view S2 = "2조정내역총괄표";
constexpr std::string_view S3 = "3조정내역총괄서";
constexpr std::string_view S4 = "4조정내역서";
constexpr std::string_view S5 = "5조정율산출표";
constexpr std::string_view S10 = "10.적용대가산출근거";

// ---- Row maps handed from the calculation sheets to the summary sheets ---------------------------

struct Sheet5RowMap {
    int total_row;  // 합계
    int rate_row;   // K
};

struct Sheet4RowMap {
    int labor_row;     // ①
    int overhead_row;  // ②
    int fee_row;       // ③
    int de_first;      // first direct-expense row
    int vat_row;       // 부가가치세
};

struct Sheet2RowMap {
    int final_row;     // ⑦
    int rate_row_ref;  // ④
    int d_row;         // ③
};

// ---- Formula and label text ---------------------------------------------------------------------

// The figures that no rule cuts (quantities left, amounts of price x quantity and their sums) pick
// up the same noise, and a spreadsheet shows 4.90000000000001 where the engine has 4.9. Their exact
// values carry no more decimals than the quantities and prices give them, so each such formula is
// rounded to that many places; to at least three, so that a quantity typed into the sheet later with
// up to three decimals still computes exactly.
class ExactFigures {
public:
    ExactFigures(const FullServiceAdjustmentResult& full, const Decimal& contract_amount) {
        int price_places = 0;
        for (const ApplicablePriceResult& job : full.tracking_results) {
            const PersonnelTracking& t = job.tracking;
            for (const Decimal* quantity :
                 {&t.total_quantity, &t.planned_quantity, &t.actual_quantity, &t.completed_quantity}) {
                quantity_places_ = std::max(quantity_places_, places(*quantity));
            }
            price_places = std::max(price_places, places(t.contract_book_price));
        }
        amount_places_ = std::max({MIN_PLACES, quantity_places_ + price_places, places(contract_amount)});
    }

    [[nodiscard]] std::string quantity(const std::string& expression) const {
        return rounded_operand(expression, quantity_places_);
    }
    [[nodiscard]] std::string amount(const std::string& expression) const {
        return rounded_operand(expression, amount_places_);
    }

private:
    static constexpr int MIN_PLACES = 3;
    static int places(const Decimal& value) {
        return value.exponent() < 0 ? static_cast<int>(std::min<std::int64_t>(-value.exponent(), 28)) : 0;
    }
    int quantity_places_ = MIN_PLACES;
    int amount_places_ = MIN_PLACES;
};

// A rate inside a label: the percentage to `decimals` places (0.749 -> 74.9%), as the screen shows it.
std::string label_rate(const Decimal& rate, int decimals) { return percent_text(rate, decimals); }

// The style of a cell that shows the applicable price D (물가변동적용대가).
CellStyle applicable_price_format(const FullServiceAdjustmentResult& full) {
    return CellStyle{.number_format = amount_cell_format(full.service_result.applicable_price_base)};
}

std::string date_text(const std::optional<Date>& date) { return date ? format_date(*date) : std::string(); }

// ---- Row formatting -----------------------------------------------------------------------------

void _header_row(Worksheet& sheet, int row, std::initializer_list<std::string_view> labels, char first = 'A') {
    const CellStyle style = HEADER_FONT | CENTER | BOX;
    sheet.table_heading_row(row);
    char column = first;
    for (std::string_view label : labels) sheet.text(row, column++, label, style);
}

void _box_row(Worksheet& sheet, int row, char first, char last) { sheet.box(row, first, last); }

void set_widths(Worksheet& sheet, std::initializer_list<double> widths) {
    char column = 'A';
    for (double width : widths) sheet.column_width(column++, width);
}

// ---- The cost build-up shared by sheets 5 and 4 -------------------------------------------------

// Rows of ① to 합계 below n personnel rows; with no direct expense one placeholder row stands in for
// ④ so that the subtotal's SUM range stays valid.
struct CostRows {
    int labor_first;
    int labor_last;
    int labor;
    int overhead;
    int fee;
    int de_first;
    int de_last;
    int subtotal;
    int vat;
    int total;
};

CostRows cost_rows(std::size_t personnel_count, std::size_t direct_expense_count) {
    const int n = static_cast<int>(personnel_count);
    const int m_prime = direct_expense_count == 0 ? 1 : static_cast<int>(direct_expense_count);
    return CostRows{.labor_first = 4,
                    .labor_last = 3 + n,
                    .labor = 4 + n,
                    .overhead = 5 + n,
                    .fee = 6 + n,
                    .de_first = 7 + n,
                    .de_last = 6 + n + m_prime,
                    .subtotal = 7 + n + m_prime,
                    .vat = 8 + n + m_prime,
                    .total = 9 + n + m_prime};
}

// Fills the labels of column A and, in each of the two value columns, the build-up from the
// personnel rows above: ② = INT(① × overhead), ③ = INT((①+②) × fee), ④ = INT(① × rate) per item,
// VAT = INT(subtotal × VAT rate). Every row is boxed from A to `last_column`.
void write_cost_build_up(Worksheet& sheet, const FullServiceAdjustmentResult& full, const ExactFigures& exact,
                         const CostRows& rows, std::initializer_list<char> value_columns,
                         int direct_expense_label_decimals, std::string_view total_label, char last_column) {
    const CellStyle money = MONEY_FMT;
    const std::string overhead_rate = formula_rate(full.overhead_rate, "제경비율");
    const std::string fee_rate = formula_rate(full.technical_fee_rate, "기술료율");
    const std::string vat_rate = formula_rate(full.vat_rate, "부가가치세율");

    sheet.text(rows.labor, 'A', "① 직접인건비 소계", HEADER_FONT);
    sheet.text(rows.overhead, 'A', "② 제경비 (①×" + label_rate(full.overhead_rate, 1) + ")");
    sheet.text(rows.fee, 'A', "③ 기술료 ((①+②)×" + label_rate(full.technical_fee_rate, 1) + ")");
    sheet.text(rows.subtotal, 'A', "소계 (①+②+③+④)", HEADER_FONT);
    sheet.text(rows.vat, 'A', "부가가치세 (소계×" + label_rate(full.vat_rate, 0) + ")");
    sheet.text(rows.total, 'A', total_label, HEADER_FONT);

    for (const char c : value_columns) {
        sheet.formula(rows.labor, c,
                      "=" + exact.amount("SUM(" + at(c, rows.labor_first) + ":" + at(c, rows.labor_last) + ")"), money);
        sheet.formula(rows.overhead, c, "=" + floor_won(at(c, rows.labor) + "*" + overhead_rate), money);
        sheet.formula(rows.fee, c,
                      "=" + floor_won("(" + at(c, rows.labor) + "+" + at(c, rows.overhead) + ")*" + fee_rate), money);
        sheet.formula(rows.subtotal, c,
                      "=" + exact.amount(at(c, rows.labor) + "+" + at(c, rows.overhead) + "+" + at(c, rows.fee) +
                                         "+SUM(" + at(c, rows.de_first) + ":" + at(c, rows.de_last) + ")"),
                      money);
        sheet.formula(rows.vat, c, "=" + floor_won(at(c, rows.subtotal) + "*" + vat_rate), money);
        sheet.formula(rows.total, c, "=" + exact.amount(at(c, rows.subtotal) + "+" + at(c, rows.vat)), money);
    }

    if (full.direct_expense_items.empty()) {
        sheet.text(rows.de_first, 'A', "④ 직접경비 (없음)");
        for (const char c : value_columns) sheet.number(rows.de_first, c, 0.0, money);
    } else {
        int row = rows.de_first;
        for (const DirectExpenseItem& item : full.direct_expense_items) {
            sheet.text(
                row, 'A',
                "④ 직접경비 - " + item.name + " (①×" + label_rate(item.rate, direct_expense_label_decimals) + ")");
            for (const char c : value_columns) {
                const std::string rate = formula_rate(item.rate, "직접경비 " + item.name + "의 비율");
                sheet.formula(row, c, "=" + floor_won(at(c, rows.labor) + "*" + rate), money);
            }
            ++row;
        }
    }

    for (int row = rows.labor; row <= rows.total; ++row) _box_row(sheet, row, 'A', last_column);
}

// ---- Sheet 10: the quantity subject to adjustment of each job ------------------------------------

void _write_sheet10(Worksheet& sheet, const FullServiceAdjustmentResult& full, const ExactFigures& exact) {
    sheet.text(1, 'A', "[붙임 10] 물가변동 적용대가 산출근거", TITLE_FONT);
    _header_row(sheet, 3,
                {"구분", "단위", "계약내역서단가(B)", "전체수량(D)", "전체금액(E=C×D)", "계획투입(F)", "실투입(G)",
                 "기성누계(H)", "적용제외수량(I=MAX(F,G,H))", "적용제외금액(J=C×I)", "조정대상수량(K=D-I)",
                 "물가변동적용대가(L=E-J)"});

    int row = 4;
    for (const ApplicablePriceResult& job : full.tracking_results) {
        const PersonnelTracking& tracking = job.tracking;
        const std::string r = std::to_string(row);
        sheet.text(row, 'A', tracking.name);
        sheet.text(row, 'B', tracking.unit);
        sheet.number(row, 'C', tracking.contract_book_price, MONEY_FMT);
        sheet.number(row, 'D', tracking.total_quantity);
        sheet.formula(row, 'E', "=" + exact.amount("C" + r + "*D" + r), MONEY_FMT);
        sheet.number(row, 'F', tracking.planned_quantity);
        sheet.number(row, 'G', tracking.actual_quantity);
        sheet.number(row, 'H', tracking.completed_quantity);
        sheet.formula(row, 'I', "=MAX(F" + r + ",G" + r + ",H" + r + ")");
        sheet.formula(row, 'J', "=" + exact.amount("C" + r + "*I" + r), MONEY_FMT);
        sheet.formula(row, 'K', "=" + exact.quantity("D" + r + "-I" + r));
        sheet.formula(row, 'L', "=" + exact.amount("E" + r + "-J" + r), MONEY_FMT);
        _box_row(sheet, row, 'A', 'L');
        ++row;
    }

    const int first_data_row = 4;
    const int last_data_row = row - 1;
    sheet.text(row, 'A', "합계", HEADER_FONT);
    for (const char c : {'E', 'J', 'L'}) {
        sheet.formula(row, c, "=" + exact.amount("SUM(" + at(c, first_data_row) + ":" + at(c, last_data_row) + ")"),
                      MONEY_FMT);
    }
    _box_row(sheet, row, 'A', 'L');

    set_widths(sheet, {18, 8, 14, 10, 15, 10, 10, 10, 12, 14, 12, 15});
}

// ---- Sheet 5: the adjustment rate on the quantities subject to adjustment -------------------------

Sheet5RowMap _write_sheet5(Worksheet& sheet, const FullServiceAdjustmentResult& full, const ExactFigures& exact) {
    sheet.text(1, 'A', "[붙임 5] 물가변동 조정율 산출표 (" + std::string(method_label(Method::item)) + ")", TITLE_FONT);
    _header_row(sheet, 3,
                {"구분", "단위", "물가변동적용수량(D)", "계약체결당시단가(A)", "계약내역서단가(B)",
                 "계약내역서금액(H=D×B)", "조정기준일단가(C)", "등락율(d=TRUNC((C-A)/A,4))", "등락폭단가(e=INT(B×d))",
                 "등락폭금액(L=INT(D×e))", "변경단가(f=B+e)"});

    // Column D of this sheet holds the form's A, column E its B and column G its C.
    int row = 4;
    for (const ApplicablePriceResult& job : full.tracking_results) {
        const PersonnelTracking& tracking = job.tracking;
        const std::string r = std::to_string(row);
        sheet.text(row, 'A', tracking.name);
        sheet.text(row, 'B', tracking.unit);
        sheet.formula(row, 'C', "=" + ref(S10, 'K', row));
        sheet.number(row, 'D', tracking.contract_time_price, MONEY_FMT);
        sheet.formula(row, 'E', "=" + ref(S10, 'C', row), MONEY_FMT);
        sheet.formula(row, 'F', "=" + exact.amount("C" + r + "*E" + r), MONEY_FMT);
        sheet.number(row, 'G', tracking.adjustment_time_price, MONEY_FMT);
        sheet.formula(row, 'H', "=" + truncate_rate("TRUNC", "(G" + r + "-D" + r + ")/D" + r), RATE_FMT);
        sheet.formula(row, 'I', "=" + floor_won("E" + r + "*H" + r), MONEY_FMT);
        sheet.formula(row, 'J', "=" + floor_won("C" + r + "*I" + r), MONEY_FMT);
        sheet.formula(row, 'K', "=E" + r + "+I" + r, MONEY_FMT);
        _box_row(sheet, row, 'A', 'K');
        ++row;
    }

    const CostRows rows = cost_rows(full.tracking_results.size(), full.direct_expense_items.size());
    write_cost_build_up(sheet, full, exact, rows, {'F', 'J'}, 2, "합계", 'K');

    const int rate_row = rows.total + 1;
    sheet.text(rate_row, 'A', "조정율(K) = ROUNDDOWN(등락폭합계÷적용대가, 4)", HEADER_FONT);
    sheet.formula(rate_row, 'F', "=" + truncate_rate("ROUNDDOWN", at('J', rows.total) + "/" + at('F', rows.total)),
                  PERCENT_FMT | KEY_RESULT_FONT);
    _box_row(sheet, rate_row, 'A', 'K');

    set_widths(sheet, {26, 8, 14, 14, 14, 16, 14, 12, 12, 14, 14});
    return {.total_row = rows.total, .rate_row = rate_row};
}

// ---- Sheet 4: the whole contract, split into the excluded part and the part adjusted -------------

Sheet4RowMap _write_sheet4(Worksheet& sheet, const FullServiceAdjustmentResult& full, const ExactFigures& exact) {
    sheet.text(1, 'A', "[붙임 4] 물가변동으로 인한 계약금액 조정내역서", TITLE_FONT);
    _header_row(
        sheet, 3,
        {"구분", "단위", "계약금액(수량)", "계약금액(금액)", "물가변동제외금액(A)", "물가변동조정대상금액(B=계약-A)"});

    int row = 4;
    for (const ApplicablePriceResult& job : full.tracking_results) {
        const std::string r = std::to_string(row);
        sheet.text(row, 'A', job.tracking.name);
        sheet.text(row, 'B', job.tracking.unit);
        sheet.formula(row, 'C', "=" + ref(S10, 'D', row));
        sheet.formula(row, 'D', "=" + ref(S10, 'E', row), MONEY_FMT);
        sheet.formula(row, 'E', "=" + ref(S10, 'J', row), MONEY_FMT);
        sheet.formula(row, 'F', "=" + exact.amount("D" + r + "-E" + r), MONEY_FMT);
        _box_row(sheet, row, 'A', 'F');
        ++row;
    }

    const CostRows rows = cost_rows(full.tracking_results.size(), full.direct_expense_items.size());
    write_cost_build_up(sheet, full, exact, rows, {'D', 'E'}, 1, "계약금액 합계", 'F');
    const bool placeholder = full.direct_expense_items.empty();
    for (int r = rows.labor; r <= rows.total; ++r) {
        if (placeholder && r == rows.de_first) {
            sheet.number(r, 'F', 0.0, MONEY_FMT | BOX);
        } else {
            sheet.formula(r, 'F', "=" + exact.amount("D" + std::to_string(r) + "-E" + std::to_string(r)),
                          MONEY_FMT | BOX);
        }
    }

    set_widths(sheet, {32, 8, 14, 16, 16, 18});
    return {.labor_row = rows.labor,
            .overhead_row = rows.overhead,
            .fee_row = rows.fee,
            .de_first = rows.de_first,
            .vat_row = rows.vat};
}

// ---- Sheet 3: the adjustment summary by cost element of the whole contract -----------------------

void _write_sheet3(Worksheet& sheet, const FullServiceAdjustmentResult& full, const ExactFigures& exact,
                   const Sheet4RowMap& s4) {
    sheet.text(1, 'A', "[붙임 3] 물가변동으로 인한 계약금액 조정내역총괄서", TITLE_FONT);
    _header_row(sheet, 3,
                {"비목", "계약금액(A+B)", "물가변동제외금액(A)", "물가변동조정계약금액(B)", "구성비 및 내용"});

    const auto element_row = [&](int row, const std::string& label, int s4_row, const std::string& note,
                                 const CellStyle& label_style) {
        sheet.text(row, 'A', label, label_style);
        sheet.formula(row, 'B', "=" + ref(S4, 'D', s4_row), MONEY_FMT);
        sheet.formula(row, 'C', "=" + ref(S4, 'E', s4_row), MONEY_FMT);
        sheet.formula(row, 'D', "=" + exact.amount(at('B', row) + "-" + at('C', row)), MONEY_FMT);
        if (!note.empty()) sheet.text(row, 'E', note);
        _box_row(sheet, row, 'A', 'E');
    };

    element_row(4, "직접인건비", s4.labor_row, "5조정율산출표 ① 참조", {});
    element_row(5, "제경비", s4.overhead_row, "직접인건비의 " + label_rate(full.overhead_rate, 1), {});
    element_row(6, "기술료", s4.fee_row, "(직접인건비+제경비)의 " + label_rate(full.technical_fee_rate, 1), {});
    int row = 7;
    int s4_row = s4.de_first;
    for (const DirectExpenseItem& item : full.direct_expense_items) {
        element_row(row++, "직접경비-" + item.name, s4_row++, "직접인건비의 " + label_rate(item.rate, 1), {});
    }

    const int supply_row = row;
    const int last_element_row = supply_row - 1;
    sheet.text(supply_row, 'A', "공급가액", HEADER_FONT);
    for (const char c : {'B', 'C'}) {
        sheet.formula(supply_row, c, "=" + exact.amount("SUM(" + at(c, 4) + ":" + at(c, last_element_row) + ")"),
                      MONEY_FMT);
    }
    sheet.formula(supply_row, 'D', "=" + exact.amount(at('B', supply_row) + "-" + at('C', supply_row)), MONEY_FMT);
    _box_row(sheet, supply_row, 'A', 'E');

    const int vat_row = supply_row + 1;
    element_row(vat_row, "부가가치세", s4.vat_row, {}, {});

    const int contract_row = vat_row + 1;
    sheet.text(contract_row, 'A', "계약금액", HEADER_FONT);
    for (const char c : {'B', 'C'}) {
        sheet.formula(contract_row, c, "=" + exact.amount(at(c, supply_row) + "+" + at(c, vat_row)), MONEY_FMT);
    }
    sheet.formula(contract_row, 'D', "=" + exact.amount(at('B', contract_row) + "-" + at('C', contract_row)),
                  MONEY_FMT);
    _box_row(sheet, contract_row, 'A', 'E');

    set_widths(sheet, {22, 16, 16, 18, 26});
}

// ---- Sheet 2: the statutory summary table ① to ⑦ -------------------------------------------------

Sheet2RowMap _write_sheet2(Worksheet& sheet, const FullServiceAdjustmentResult& full, const ContractContext& context,
                           const ExactFigures& exact, const Sheet5RowMap& s5) {
    constexpr int b_row = 7;
    constexpr int d_row = 8;
    constexpr int c_row = 9;
    constexpr int a_row = 10;
    constexpr int g_row = 11;
    constexpr int rate_input_row = 12;
    constexpr int f_row = 13;
    constexpr int final_row = 14;

    sheet.text(1, 'A', "[붙임 2] 물가변동으로 인한 계약금액 조정내역 총괄표", TITLE_FONT);
    sheet.text(3, 'A', "용역명");
    sheet.text(3, 'B', context.project_name);
    sheet.text(4, 'A', "계약상대자");
    sheet.text(4, 'B', context.contractor_name);
    _header_row(sheet, 6, {"구분", "검토내용", "비고"});

    const auto B = [](int row) { return at('B', row); };

    sheet.text(b_row, 'A', "① 물가변동 대상 계약금액(B, 원계약금액)");
    sheet.number(b_row, 'B', context.contract_amount, MONEY_FMT);
    sheet.text(b_row, 'C', "도급(용역)계약서 참조");

    // The circled numbers run down the sheet in order: the applicable price D (②) before the part
    // excluded from the adjustment (③), which is computed from it.
    sheet.text(d_row, 'A', "② 물가변동 적용대가(D)");
    // D shows the decimals the engine's applicable price holds, as the screen does (quantities of
    // part months can give it some).
    sheet.formula(d_row, 'B', "=" + ref(S5, 'F', s5.total_row), applicable_price_format(full));
    sheet.text(d_row, 'C', "조정율산출표 합계(H22 상당) 참조");

    sheet.text(c_row, 'A', "③ 물가변동 적용제외 계약금액(C=B-D)");
    sheet.formula(c_row, 'B', "=" + exact.amount(B(b_row) + "-" + B(d_row)), MONEY_FMT);
    sheet.text(c_row, 'C', "참고: 3/4번 시트는 전체 인월수 기준 상세 내역");

    sheet.text(a_row, 'A', "④ 물가변동 조정율(A)");
    sheet.formula(a_row, 'B', "=" + ref(S5, 'F', s5.rate_row), PERCENT_FMT);
    sheet.text(a_row, 'C', "조정율산출표 참조");

    // Unlike the engine, the sheet cuts G and F to whole won before the final truncation.
    sheet.text(g_row, 'A', "⑤ 등락대상 조정금액(G=A×D)");
    sheet.formula(g_row, 'B', "=" + truncate_amount(B(d_row) + "*" + B(a_row), 0), MONEY_FMT);

    sheet.text(rate_input_row, 'A', "선금급 지급비율(E)");
    sheet.number(rate_input_row, 'B', context.advance_payment_rate, PERCENT_FMT);
    sheet.text(rate_input_row, 'C', "선금급 지급 당시 계약금액 대비 비율");

    // A decrease carries no advance-payment deduction.
    sheet.text(f_row, 'A', "⑥ 선금급 공제금액(F=D×A×E, 증액시만)");
    sheet.formula(
        f_row, 'B',
        "=IF(" + B(g_row) + ">0," + truncate_amount(B(d_row) + "*" + B(a_row) + "*" + B(rate_input_row), 0) + ",0)",
        MONEY_FMT);

    // Toward zero to a multiple of 100,000 won: the form says so (10만원단위 절사).
    sheet.text(final_row, 'A', "⑦ 물가변동 조정 적용금액(10만원단위 절사)", HEADER_FONT);
    sheet.formula(final_row, 'B', "=" + truncate_amount(B(g_row) + "-" + B(f_row), -5), MONEY_FMT | KEY_RESULT_FONT);

    for (int row = b_row; row <= final_row; ++row) _box_row(sheet, row, 'A', 'C');
    set_widths(sheet, {34, 20, 28});
    return {.final_row = final_row, .rate_row_ref = a_row, .d_row = d_row};
}

// ---- Sheet 1: the cover sheet with the request to the client ---------------------------------------

// The request to the client, citing the articles of the contract's regime as the law table holds them.
std::string request_paragraph(LawMode law_mode) {
    return "귀 용역과 관련하여 " + law_rule_texts(get_law_rule(law_mode)).request_basis +
           "의 규정에 의거 물가변동으로 인한 계약금액 조정요구서를 제출하오니 검토 후 승인하여 주시기 바랍니다.";
}

void _write_sheet1(Worksheet& sheet, const FullServiceAdjustmentResult& full, const ContractContext& context,
                   const Sheet2RowMap& s2) {
    sheet.text(1, 'A', "물가변동(건설사업관리등)으로 인한 계약금액 조정에 대한 종합의견서", TITLE_FONT);

    const auto labelled = [&](int row, std::string_view label) {
        sheet.text(row, 'A', label, HEADER_FONT);
        _box_row(sheet, row, 'A', 'B');
    };
    sheet.text(3, 'B', context.project_name);
    labelled(3, "용역명");
    sheet.text(4, 'B', context.contractor_name);
    labelled(4, "계약상대자");
    sheet.text(5, 'B', law_mode_value(context.law_mode));
    labelled(5, "적용 법령");
    sheet.text(6, 'B', date_text(context.contract_date));
    labelled(6, "계약체결일");
    sheet.text(7, 'B', date_text(context.adjustment_base_date));
    labelled(7, "조정기준일");
    sheet.number(8, 'B', context.contract_amount, MONEY_FMT);
    labelled(8, "원계약금액");

    sheet.formula(10, 'B', "=" + ref(S2, 'B', s2.rate_row_ref), PERCENT_FMT);
    labelled(10, "물가변동 조정율");
    sheet.formula(11, 'B', "=" + ref(S2, 'B', s2.d_row), applicable_price_format(full));
    labelled(11, "물가변동 적용대가");
    sheet.formula(12, 'B', "=" + ref(S2, 'B', s2.final_row), MONEY_FMT | KEY_RESULT_FONT);
    labelled(12, "최종 조정금액");

    const RequirementCheck& check = full.service_result.requirement_check;
    const auto met = [](bool value) { return std::string(value ? "충족" : "미충족"); };
    const LawRuleTexts law = law_rule_texts(get_law_rule(check.law_mode));
    sheet.text(14, 'A', "요건 충족 여부", HEADER_FONT);
    sheet.text(14, 'B',
               "기간요건(" + law.period + " 이상 경과): " + met(check.meets_period_requirement) + " (경과 " +
                   std::to_string(check.elapsed_days) + "일) / 변동요건(" + law.fluctuation +
                   " 이상): " + met(check.meets_fluctuation_requirement));

    int row = 15;
    for (const std::string& warning : check.warnings) sheet.text(row++, 'A', "⚠ " + warning);
    const int w = static_cast<int>(check.warnings.size());

    const int paragraph_row = 16 + w;
    sheet.text(paragraph_row, 'A', request_paragraph(context.law_mode), PARAGRAPH);
    sheet.merge(paragraph_row, 'A', 'F');
    sheet.row_height(paragraph_row, 48);

    // The title word is fixed on this form; it does not follow the context's reviewer_title.
    const std::string reviewer = context.reviewer_name.empty() ? "(성명)" : context.reviewer_name;
    sheet.text(18 + w, 'A', "책임건설사업관리기술인  " + reviewer + "  (인)", HEADER_FONT);
    sheet.text(21 + w, 'A',
               "※ 본 문서는 세미르 프로그램이 자동 생성한 초안입니다. 제출 전 담당 기술인의 검토·보완이 필요합니다.",
               DRAFT_NOTICE);

    set_widths(sheet, {20, 45});
}

}  // namespace

void export_service_contract_report(const FullServiceAdjustmentResult& full_result, const ContractContext& context,
                                    const std::filesystem::path& path) {
    // The engine refuses to price an empty job list; a result without jobs would give formulas over
    // empty ranges and a request without content.
    if (full_result.tracking_results.empty()) {
        throw std::invalid_argument("최소 1개 이상의 인건비 항목이 필요합니다");
    }
    Workbook book;
    Worksheet& sheet1 = book.add_sheet(std::string(S1));
    Worksheet& sheet2 = book.add_sheet(std::string(S2));
    Worksheet& sheet3 = book.add_sheet(std::string(S3));
    Worksheet& sheet4 = book.add_sheet(std::string(S4));
    Worksheet& sheet5 = book.add_sheet(std::string(S5));
    Worksheet& sheet10 = book.add_sheet(std::string(S10));

    // In the order of their references: 10 -> 5 -> 2 -> 1 and 10 -> 4 -> 3.
    const ExactFigures exact(full_result, context.contract_amount);
    _write_sheet10(sheet10, full_result, exact);
    const Sheet5RowMap s5 = _write_sheet5(sheet5, full_result, exact);
    const Sheet4RowMap s4 = _write_sheet4(sheet4, full_result, exact);
    _write_sheet3(sheet3, full_result, exact, s4);
    const Sheet2RowMap s2 = _write_sheet2(sheet2, full_result, context, exact, s5);
    _write_sheet1(sheet1, full_result, context, s2);

    book.activate(sheet1);
    book.save_as(path);
}

}  // namespace semir
