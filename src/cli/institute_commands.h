#pragma once
// semir-cli labor-wages|market-notices PAGE.html: read a saved page of the construction-contract
// research institute and print what the client finds in it as JSON.

#include "cli/commands.h"

namespace semir::cli {

[[nodiscard]] int run_labor_wages(Arguments arguments);
[[nodiscard]] int run_market_notices(Arguments arguments);

inline constexpr Command LABOR_WAGES_COMMAND{"labor-wages", "labor-wages PAGE.html", run_labor_wages};
inline constexpr Command MARKET_NOTICES_COMMAND{"market-notices", "market-notices PAGE.html", run_market_notices};

}  // namespace semir::cli
