#pragma once
// semir-cli base-date CASE.json: the earliest adjustment base date of the index method, month by
// month from the published indices, with the same service hosts and ECOS key file as the desktop.

#include "cli/commands.h"

namespace semir::cli {

[[nodiscard]] int run_base_date(Arguments arguments);

// Name and usage without the run function, for the table of a program that hands the command over.
inline constexpr Command BASE_DATE_SYNTAX{"base-date", "base-date 사례파일", nullptr};
inline constexpr Command BASE_DATE_COMMAND{BASE_DATE_SYNTAX.name, BASE_DATE_SYNTAX.usage, run_base_date};

}  // namespace semir::cli
