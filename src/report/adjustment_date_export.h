#pragma once
// The workbook of the adjustment-date search ("조정기준일_검토.xlsx"): one sheet with the period, the
// suggestion, a native line chart of K by month with the lines of the fluctuation requirement, and
// the month table under it. Plain values only; the chart is drawn by the spreadsheet from the cells.
//
// Replaces any file at `path` only once the new workbook is complete (WorkbookWriteError or
// FileWriteError otherwise, with a Korean message).

#include "calc_engine/adjustment_date_finder.h"

#include <array>
#include <filesystem>
#include <string>

namespace semir {

// The categories the month table shows, in its order: those the services publish.
inline constexpr std::array<CostCategory, 5> ADJUSTMENT_DATE_TABLE_CATEGORIES{
    CostCategory::A, CostCategory::C, CostCategory::D, CostCategory::E, CostCategory::F};

// The month's verdict as the table's column "요건" shows it: "충족", "자료 없음", "변동 미충족",
// "기간 미충족" or "변동·기간 미충족".
[[nodiscard]] std::string adjustment_date_requirement_text(const AdjustmentDateCandidate& month);

// "2024-04": the month of a row.
[[nodiscard]] std::string adjustment_date_month_text(const AdjustmentDateCandidate& month);

void export_adjustment_date_review(const AdjustmentDateSearch& search, const std::filesystem::path& path);

}  // namespace semir
