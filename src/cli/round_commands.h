#pragma once
// semir-cli rounds CASE [--xlsx OUT.xlsx]: every round of a contract adjusted more than once, each
// result printed as the one-round command prints it, and the cumulative adjustment amount;
// semir-cli next-round CASE --base-date D --out NEW [--done FILE]: the case with a new last round
// carried forward from the previous one, the item rows' remaining quantities less what FILE says was
// done by D (done_quantities.h).

#include "cli/commands.h"

#include <array>
#include <string_view>

namespace semir::cli {

[[nodiscard]] int run_rounds(Arguments arguments);
[[nodiscard]] int run_next_round(Arguments arguments);

inline constexpr std::string_view BASE_DATE_OPTION = "--base-date";
inline constexpr std::string_view OUT_OPTION = "--out";
inline constexpr std::string_view DONE_OPTION = "--done";
inline constexpr std::array<std::string_view, 3> NEXT_ROUND_OPTIONS{BASE_DATE_OPTION, OUT_OPTION, DONE_OPTION};

inline constexpr Command ROUNDS_SYNTAX{"rounds", "rounds 사례파일 [--xlsx 회차별내역.xlsx]", nullptr};
inline constexpr Command NEXT_ROUND_SYNTAX{
    "next-round", "next-round 사례파일 --base-date YYYY-MM-DD --out 새사례파일 [--done 수행수량.json]", nullptr};
inline constexpr Command ROUNDS_COMMAND{ROUNDS_SYNTAX.name, ROUNDS_SYNTAX.usage, run_rounds};
inline constexpr Command NEXT_ROUND_COMMAND{NEXT_ROUND_SYNTAX.name, NEXT_ROUND_SYNTAX.usage, run_next_round};

}  // namespace semir::cli
