/*
 * Turns computed adjustment rounds into two linked worksheets whose formulas recompute the
 * engine's figures from a small set of typed values. The sheet that derives the applicable amounts
 * is filled first, because it returns the row each round landed on and the history sheet builds
 * its cross-sheet references from those rows. In the history sheet each round takes one row in the
 * order given, and a round normally starts from the contract amount that the row above ends with.
 * Engine results are also passed to the styling helper, so the number format of a formula cell
 * follows the engine's figure.
 */
#include "report/rounds_export.h"

#include "report/form_sheet_styles.h"
#include "report/sheet_formulas.h"
#include "report/xlsx_workbook.h"

#include <array>
#include <string>

namespace semir {
namespace {

using namespace sheet_formulas;
using namespace form_sheet_styles;

const CellStyle CENTERED{.horizontal = HorizontalAlign::center, .box = true};
const CellStyle K_PERCENT{.number_format = "0.000%", .box = true};  // K shows with its last place

// Both sheets start their rounds at the same row, so one heading row (5, directly above row 6)
// serves them both.
constexpr int HEADING_ROW = RoundsSheetLayout::FIRST_ROUND_ROW - 1;

// Labels fill columns from A in list order. The row writers address columns by fixed letters, so
// inserting or reordering a label means changing those letters and the formulas too.
void headings(Worksheet& sheet, std::initializer_list<std::string_view> texts) {
    sheet.table_heading_row(HEADING_ROW);
    char column = 'A';
    for (const std::string_view text : texts) sheet.text(HEADING_ROW, column++, text, HEADER);
    sheet.row_height(HEADING_ROW, 33);
}

std::string round_label(const RoundOutcome& outcome) { return std::to_string(outcome.number) + "회차"; }

std::string date_text(const std::optional<Date>& date) { return date ? format_date(*date) : std::string("-"); }

// The rows of "적용대가 산출", by round number; 0 for a round whose amount was typed.
std::vector<int> applicable_sheet(Worksheet& sheet, const std::vector<RoundOutcome>& outcomes,
                                  const ContractContext& context) {
    sheet.text(1, 'A', "물가변동적용대가 산출", TITLE_FONT);
    sheet.text(2, 'A', "공사명: " + context.project_name);
    sheet.text(3, 'A',
               "적용대가 = 계약금액 − 조정기준일까지의 기성(예정·실제 중 큰 것, 발주기관 책임 지연이면 실제) − "
               "조정신청 전 지급된 확정 기성 중 그 밖의 부분 (개산급 제외)",
               NOTE);
    headings(sheet, {"회차", "계약금액", "조정기준일 예정 기성", "조정기준일 실제 기성", "발주기관 책임 지연",
                     "제외 기성", "신청 전 확정 기성", "추가 제외분", "물가변동적용대가"});
    for (char column = 'B'; column <= 'I'; ++column) sheet.column_width(column, 17);
    std::vector<int> rows(outcomes.size(), 0);
    int row = RoundsSheetLayout::FIRST_ROUND_ROW;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        // A skipped round takes no row, so rows here do not line up with the history sheet. If
        // rounds 1 and 3 have an applicable amount and round 2 does not, the result is {6, 0, 7}.
        if (!outcomes[i].applicable_amount) continue;
        const ApplicableAmountResult& amount = *outcomes[i].applicable_amount;
        const std::string r = std::to_string(row);
        sheet.text(row, 'A', round_label(outcomes[i]), CENTERED);
        sheet.number(row, 'B', amount.contract_amount, money(amount.contract_amount, MONEY));
        sheet.number(row, 'C', amount.planned_at_base_date, money(amount.planned_at_base_date, MONEY));
        sheet.number(row, 'D', amount.actual_at_base_date, money(amount.actual_at_base_date, MONEY));
        // The formula in F compares this cell with the same word, so the two literals must change
        // together.
        sheet.text(row, 'E', amount.owner_delay ? "예" : "아니오", CENTERED);
        sheet.formula(row, 'F', "=IF(E" + r + "=\"예\",D" + r + ",MAX(C" + r + ",D" + r + "))",
                      money(amount.excluded_progress, MONEY));
        sheet.number(row, 'G', amount.settled_payments, money(amount.settled_payments, MONEY));
        // Counts only the settled payments that F does not already cover. With 300 planned, 200
        // actual and 250 settled, F is 300 and H is 200+250-300 = 150. Under owner delay F equals
        // D, so all 250 remain. The floor at 0 keeps a large planned figure from adding to the
        // applicable amount.
        sheet.formula(row, 'H', "=MAX(D" + r + "+G" + r + "-F" + r + ",0)",
                      money(amount.settled_beyond_excluded, MONEY));
        sheet.formula(row, 'I', "=B" + r + "-F" + r + "-H" + r, money(amount.applicable_amount, KEY_RESULT));
        rows[i] = row++;
    }
    if (row == RoundsSheetLayout::FIRST_ROUND_ROW) {
        sheet.text(row, 'A', "진행 기록으로 물가변동적용대가를 구한 회차가 없습니다 (모든 회차가 입력한 금액)", NOTE);
    }
    return rows;
}

}  // namespace

// The total row follows the last round directly: two rounds occupy rows 6 and 7, and the total
// stands in row 8. This must agree with where the loop in add_rounds_sheets leaves its row
// counter.
RoundsSheetLayout rounds_sheet_layout(std::size_t round_count) {
    return {RoundsSheetLayout::FIRST_ROUND_ROW + static_cast<int>(round_count)};
}

void add_rounds_sheets(Workbook& book, const std::vector<RoundOutcome>& outcomes, const ContractContext& context) {
    Worksheet& history = book.add_sheet(std::string(ROUNDS_HISTORY_SHEET));
    Worksheet& applicable = book.add_sheet(std::string(APPLICABLE_AMOUNT_SHEET));
    const std::vector<int> applicable_rows = applicable_sheet(applicable, outcomes, context);

    history.text(1, 'A', "회차별 물가변동 조정 내역", TITLE_FONT);
    history.text(2, 'A', "공사명: " + context.project_name);
    history.text(RoundsSheetLayout::ADVANCE_RATE_ROW, 'A', "선금율", BOX);
    history.merge(RoundsSheetLayout::ADVANCE_RATE_ROW, 'A', 'B');
    history.box(RoundsSheetLayout::ADVANCE_RATE_ROW, 'A', 'B');
    history.number(RoundsSheetLayout::ADVANCE_RATE_ROW, 'C', context.advance_payment_rate, PERCENT);
    // An absolute reference, so every deduction formula follows the single rate cell.
    const std::string advance_rate = "$C$" + std::to_string(RoundsSheetLayout::ADVANCE_RATE_ROW);
    headings(history, {"회차", "조정기준일", "조정신청일", "조정방법", "조정 전 계약금액", "조정률(K)",
                       "물가변동적용대가", "조정금액", "선금공제액", "지급액", "조정 후 계약금액"});
    history.column_width('B', 11);  // a date, whole
    history.column_width('C', 11);
    history.column_width('D', 11);
    for (char column = 'E'; column <= 'K'; ++column) history.column_width(column, 16);

    std::array<Decimal, 3> totals{};  // of H, I and J, for the decimals their sums show
    int row = RoundsSheetLayout::FIRST_ROUND_ROW;
    for (std::size_t i = 0; i < outcomes.size(); ++i, ++row) {
        const RoundOutcome& outcome = outcomes[i];
        const std::string r = std::to_string(row);
        history.text(row, 'A', round_label(outcome), CENTERED);
        history.text(row, 'B', date_text(outcome.context.adjustment_base_date), CENTERED);
        history.text(row, 'C', date_text(build_claim_date(outcome.round.claim_date, InputReading::case_file())),
                     CENTERED);
        history.text(row, 'D', round_method_label(outcome.method), CENTERED);
        // The first round has no row above to link to, and a round whose progress record states
        // its own contract amount breaks the chain. Both get a value; the other rounds take the
        // previous row's K, so a corrected amount carries forward.
        if (i == 0 || (outcome.round.progress && !outcome.round.progress->contract_amount.empty())) {
            history.number(row, 'E', outcome.contract_amount_before, money(outcome.contract_amount_before, MONEY));
        } else {
            history.formula(row, 'E', "=K" + std::to_string(row - 1), money(outcome.contract_amount_before, MONEY));
        }
        if (outcome.adjustment_rate_k) {
            history.number(row, 'F', *outcome.adjustment_rate_k, K_PERCENT);
            // A nonzero row also guarantees that the round's applicable_amount is set, which the
            // dereference below relies on.
            if (applicable_rows[i] != 0) {
                history.formula(row, 'G', "=" + ref(APPLICABLE_AMOUNT_SHEET, 'I', applicable_rows[i]),
                                money(outcome.applicable_amount->applicable_amount, MONEY));
            } else {
                const Decimal base = std::visit(
                    [](const auto& result) -> Decimal {
                        // Result types without this member still have to compile in the visitor;
                        // they yield zero.
                        if constexpr (requires { result.applicable_price_base; }) return result.applicable_price_base;
                        return Decimal();
                    },
                    outcome.result);
                history.number(row, 'G', base, money(base, MONEY));
            }
            // The engine's adjustment amount is the exact product; the deduction is not cut either.
            history.formula(row, 'H', "=G" + r + "*F" + r, money(outcome.adjustment_amount, MONEY));
            // Only an increase bears a deduction. At a rate of 0.3, an H of 3,000,000 gives
            // 900,000, while an H of -3,000,000 gives 0 and the whole decrease passes to J.
            history.formula(row, 'I', "=IF(H" + r + ">0,H" + r + "*" + advance_rate + ",0)",
                            money(outcome.advance_payment_deduction, MONEY));
        } else {
            // A single-item adjustment cuts its figures to the won: they stand as the engine gave them.
            history.text(row, 'F', "-", CENTERED);
            history.text(row, 'G', "-", CENTERED);
            history.number(row, 'H', outcome.adjustment_amount, money(outcome.adjustment_amount, MONEY));
            history.number(row, 'I', outcome.advance_payment_deduction,
                           money(outcome.advance_payment_deduction, MONEY));
        }
        history.formula(row, 'J', "=H" + r + "-I" + r, money(outcome.final_adjustment_amount, KEY_RESULT));
        history.formula(row, 'K', "=E" + r + "+H" + r, money(outcome.contract_amount_after, MONEY));
        totals[0] += outcome.adjustment_amount;
        totals[1] += outcome.advance_payment_deduction;
        totals[2] += outcome.final_adjustment_amount;
    }
    const int last = row - 1;
    const std::string first_text = std::to_string(RoundsSheetLayout::FIRST_ROUND_ROW);
    const std::string last_text = std::to_string(last);
    history.text(row, 'A', "누계", HEADER);
    history.merge(row, 'A', 'G');
    history.box(row, 'A', 'G');
    for (std::size_t t = 0; t < totals.size(); ++t) {
        const char column = static_cast<char>('H' + t);
        const std::string c(1, column);
        history.formula(row, column, "=SUM(" + c + first_text + ":" + c + last_text + ")",
                        money(totals[t], KEY_RESULT));
    }
    // K is a running balance, so its total is the last round's value; a sum would count the
    // contract amount once per round.
    history.formula(row, 'K', "=K" + last_text,
                    money(outcomes.empty() ? Decimal() : outcomes.back().contract_amount_after, KEY_RESULT));
}

void export_rounds(const std::vector<RoundOutcome>& outcomes, const ContractContext& context,
                   const std::filesystem::path& path) {
    Workbook book;
    add_rounds_sheets(book, outcomes, context);
    // Nothing touches the path before this call, so an exception while the sheets are being built
    // cannot disturb a file there.
    book.save_as(path);
}

}  // namespace semir
