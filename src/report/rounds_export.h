#pragma once
// The workbook of a contract adjusted in rounds: the sheet "회차별 조정 내역" (per round the base date,
// claim date, method, the contract amount going in, K, the applicable amount, the adjustment amount,
// the deduction, the final amount and the contract amount after it, then the cumulative change) and
// the sheet "적용대가 산출" (per round whose 물가변동적용대가 came from the progress records, each term
// of it). K, the applicable amount and the inputs are values; every figure derived from them is a
// live formula, so that the spreadsheet follows a corrected input.
//
// The writer replaces any file at `path` only once the new workbook is complete: a failure leaves the
// earlier file as it was and throws WorkbookWriteError or FileWriteError with a Korean message.

#include "case/round_calculation.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace semir {

inline constexpr std::string_view ROUNDS_HISTORY_SHEET = "회차별 조정 내역";
inline constexpr std::string_view APPLICABLE_AMOUNT_SHEET = "적용대가 산출";

// Where the figures stand, for the tests and for whoever reads the workbook back.
struct RoundsSheetLayout {
    static constexpr int ADVANCE_RATE_ROW = 3;  // the advance-payment rate, in column C
    static constexpr int FIRST_ROUND_ROW = 6;
    int total_row;  // 누계
};
[[nodiscard]] RoundsSheetLayout rounds_sheet_layout(std::size_t round_count);

class Workbook;

// Adds the two sheets to `book`: the rounds' own workbook, and the combined workbook of a contract
// adjusted more than once.
void add_rounds_sheets(Workbook& book, const std::vector<RoundOutcome>& outcomes, const ContractContext& context);

void export_rounds(const std::vector<RoundOutcome>& outcomes, const ContractContext& context,
                   const std::filesystem::path& path);

}  // namespace semir
