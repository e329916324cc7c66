#pragma once
// Workbooks of the item and index adjustment-rate methods: per method a summary sheet in the manner
// of the statutory adjustment summary table (조정내역총괄표) and a detail sheet, and a combined
// workbook holding both methods. They hold plain values only (no formulas): every number is a number
// cell with the result record's value, shaped for display by its number format alone.
//
// Each writer replaces any file at `path`, but only once the new workbook is complete: a failure
// leaves the earlier file as it was. Failures are exceptions carrying a Korean message
// (WorkbookWriteError or FileWriteError for the file, std::invalid_argument for nothing to write).

#include "calc_engine/common.h"
#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/single_item_adjustment.h"
#include "case/round_calculation.h"

#include <filesystem>
#include <optional>

namespace semir {

// Sheets "조정내역총괄표" and "품목별 상세".
void export_item_adjustment(const ItemAdjustmentResult& result, const ContractContext& context,
                            const std::filesystem::path& path);

// Sheets "조정내역총괄표" and "비목군별 상세".
void export_index_adjustment(const IndexAdjustmentResult& result, const ContractContext& context,
                             const std::filesystem::path& path);

// "※ 한 계약에는 품목조정률과 지수조정률 중 하나만 ...": what the combined workbook says under the
// titles of its two summary sheets when it holds both results.
[[nodiscard]] std::string one_method_note(LawMode law_mode);

// The item sheets (when present), then the index sheets, then the single-item sheet "단품조정 산출표"
// (each when present), then, for a contract adjusted more than once (`rounds` holds two or more), the
// sheets "회차별 조정 내역" and "적용대가 산출" (rounds_export.h); the first sheet is active. Throws
// std::invalid_argument when every result is absent: a workbook without sheets is no report.
void export_combined(const std::optional<ItemAdjustmentResult>& item_result,
                     const std::optional<IndexAdjustmentResult>& index_result, const ContractContext& context,
                     const std::filesystem::path& path,
                     const std::optional<SingleItemResult>& single_item_result = std::nullopt,
                     const std::vector<RoundOutcome>& rounds = {});

}  // namespace semir
