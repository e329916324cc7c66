#pragma once
// Calendar dates without time, written YYYY-MM-DD wherever they are shown.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace semir {

using Date = std::chrono::year_month_day;

// "2024-03-31".
[[nodiscard]] std::string format_date(Date date);
// Reads exactly YYYY-MM-DD; a date that does not exist (2023-02-29) or any other text gives nothing.
[[nodiscard]] std::optional<Date> parse_iso_date(std::string_view text);
// Days from `from` to `to`: the start day is not counted, the end day is (2024-01-01 -> 2024-03-31 = 90).
[[nodiscard]] long long days_between(Date from, Date to);

}  // namespace semir
