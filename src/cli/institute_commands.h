#pragma once
// semir-cli labor-wages|market-notices PAGE.html: read a saved page of the construction-contract
// research institute and print what the client finds in it as JSON.

#include "cli/commands.h"

namespace semir::cli {

[[nodiscard]] int run_labor_wages(Arguments arguments);
[[nodiscard]] int run_market_notices(Arguments arguments);

// Names and usages without the run functions, for the table of a program that hands them over.
inline constexpr Command LABOR_WAGES_SYNTAX{"labor-wages", "labor-wages 저장한쪽.html", nullptr};
inline constexpr Command MARKET_NOTICES_SYNTAX{"market-notices", "market-notices 저장한쪽.html", nullptr};
inline constexpr Command LABOR_WAGES_COMMAND{LABOR_WAGES_SYNTAX.name, LABOR_WAGES_SYNTAX.usage, run_labor_wages};
inline constexpr Command MARKET_NOTICES_COMMAND{MARKET_NOTICES_SYNTAX.name, MARKET_NOTICES_SYNTAX.usage,
                                                run_market_notices};

}  // namespace semir::cli
