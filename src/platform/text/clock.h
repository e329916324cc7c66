#pragma once
// The program's one clock. Everything that asks what day it is asks here: the base-date search's
// window (it runs up to today), the date entry's calendar, semir-cli's base-date command, the ECOS
// answer's check for months still to come, and the creation stamp of written documents.
//
// A test fixes the day with the environment variable SEMIR_TODAY ("YYYY-MM-DD"), in its own process
// or in a program it starts, so that a window that ends today ends on a day the test knows. Any
// other value of the variable is ignored and the computer's clock counts.

#include "platform/text/date.h"

#include <chrono>
#include <string_view>

namespace semir {

inline constexpr std::string_view FIXED_TODAY_VARIABLE = "SEMIR_TODAY";

// Today's date in the computer's local time zone, or the day SEMIR_TODAY fixes.
[[nodiscard]] Date clock_today();

// The present moment in whole seconds (UTC), or midnight (UTC) of the day SEMIR_TODAY fixes.
[[nodiscard]] std::chrono::sys_seconds clock_now();

}  // namespace semir
