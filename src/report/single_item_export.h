#pragma once
// The workbook of the single-item adjustment (단품 조정): one sheet "단품조정 산출표" with the works'
// total T, the 제경비 and advance-payment rates and the regime's two thresholds as values, one row per
// material with its inputs as values and every derived figure a live formula (share, price movement,
// eligibility, e by the item method's cases, the amount), and the totals with the engine's cuts to
// the won, so that the spreadsheet reproduces the engine's figures and follows a corrected input.
//
// The writer replaces any file at `path` only once the new workbook is complete: a failure leaves the
// earlier file as it was and throws WorkbookWriteError or FileWriteError with a Korean message.

#include "calc_engine/common.h"
#include "calc_engine/single_item_adjustment.h"

#include <filesystem>
#include <string_view>

namespace semir {

inline constexpr std::string_view SINGLE_ITEM_SHEET = "단품조정 산출표";

// Where the figures stand on the sheet, for the tests and for whoever reads the workbook back.
struct SingleItemSheetLayout {
    static constexpr int FIRST_MATERIAL_ROW = 11;
    int sum_row;        // M: Σ amount changes
    int amount_row;     // M: the adjustment amount
    int deduction_row;  // M: the advance-payment deduction
    int final_row;      // M: the final amount
};
[[nodiscard]] SingleItemSheetLayout single_item_sheet_layout(std::size_t material_count);

class Workbook;

// Adds the sheet to `book`: the workbook of its own, and the combined workbook beside the other methods.
void add_single_item_sheet(Workbook& book, const SingleItemResult& result, const ContractContext& context);

void export_single_item_adjustment(const SingleItemResult& result, const ContractContext& context,
                                   const std::filesystem::path& path);

}  // namespace semir
