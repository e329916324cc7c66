#pragma once
// semir-cli item|index|service|combined CASE.json: one adjustment method on a case file, its result
// record as JSON on stdout, and on request the workbook and the draft review opinion.

#include "cli/commands.h"

namespace semir::cli {

[[nodiscard]] int run_item(Arguments arguments);
[[nodiscard]] int run_index(Arguments arguments);
[[nodiscard]] int run_service(Arguments arguments);
[[nodiscard]] int run_combined(Arguments arguments);

inline constexpr Command ITEM_COMMAND{"item", "item CASE.json [--xlsx OUT.xlsx] [--review OUT.docx]", run_item};
inline constexpr Command INDEX_COMMAND{"index", "index CASE.json [--xlsx OUT.xlsx] [--review OUT.docx]", run_index};
inline constexpr Command SERVICE_COMMAND{"service", "service CASE.json [--xlsx OUT.xlsx]", run_service};
inline constexpr Command COMBINED_COMMAND{"combined", "combined CASE.json --xlsx OUT.xlsx", run_combined};

}  // namespace semir::cli
