#pragma once
// semir-cli item|index|service CASE.json: one adjustment method on a case file, its result record
// as JSON on stdout.

#include "cli/commands.h"

namespace semir::cli {

[[nodiscard]] int run_item(Arguments arguments);
[[nodiscard]] int run_index(Arguments arguments);
[[nodiscard]] int run_service(Arguments arguments);

inline constexpr Command ITEM_COMMAND{"item", "item CASE.json", run_item};
inline constexpr Command INDEX_COMMAND{"index", "index CASE.json", run_index};
inline constexpr Command SERVICE_COMMAND{"service", "service CASE.json", run_service};

}  // namespace semir::cli
