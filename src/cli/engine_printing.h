#pragma once
// What item, index, service and single-item print without writing any file: the method's result record as JSON on
// stdout. Kept apart from the writers so that a program can compute and print without linking them.

#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/single_item_adjustment.h"
#include "case/adjustment_case.h"
#include "case/engine_input.h"

#include <filesystem>

namespace semir::cli {

// Each reads the case file at `input`, computes its method and prints the result. The item rows and
// the service jobs are read, priced and printed one at a time; a case the stream cannot follow is
// read whole. Failures throw with the Korean message; nothing is printed before the result is sure.
void print_item(const std::filesystem::path& input);
void print_index(const std::filesystem::path& input);
void print_service(const std::filesystem::path& input);
void print_single_item(const std::filesystem::path& input);

// How semir-cli judges a case file's texts: every message names the member.
[[nodiscard]] const InputReading& case_file_reading();

// The method's input built from a case read whole, judged by case_file_reading(), and computed.
[[nodiscard]] ItemAdjustmentResult calculate_item(const AdjustmentCase& adjustment, const ContractContext& context);
[[nodiscard]] IndexAdjustmentResult calculate_index(const AdjustmentCase& adjustment, const ContractContext& context);
[[nodiscard]] SingleItemResult calculate_single_item(const AdjustmentCase& adjustment, const ContractContext& context);

}  // namespace semir::cli
