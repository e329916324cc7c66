#pragma once
// The price-fluctuation adjustment request of a labour-based service contract (용역 물가변동
// 조정요구서): one workbook of six sheets laid out after the statutory request forms. Only the inputs
// are written as values; every derived figure is a live formula, several across sheets, with the
// engine's truncations at the same steps, so that the spreadsheet application reproduces the
// engine's figures and follows any input the user corrects in it.
//
// The writer replaces any file at `path` only once the new workbook is complete: a failure leaves
// the earlier file as it was and throws WorkbookWriteError or FileWriteError with a Korean message.

#include "calc_engine/common.h"
#include "calc_engine/service_contract_adjustment.h"

#include <filesystem>

namespace semir {

// Sheets, in tab order: "1종합의견서" (active), "2조정내역총괄표", "3조정내역총괄서", "4조정내역서",
// "5조정율산출표", "10.적용대가산출근거". The references run 10 -> 5 -> 2 -> 1 and 10 -> 4 -> 3.
// Throws std::invalid_argument for a result without jobs, which the engine never produces.
void export_service_contract_report(const FullServiceAdjustmentResult& full_result, const ContractContext& context,
                                    const std::filesystem::path& path);

}  // namespace semir
