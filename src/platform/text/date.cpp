/*
 * Converts dates to and from "YYYY-MM-DD" text and counts the days between them. Parsing checks
 * the layout first, then the digits, then whether the calendar has such a day.
 */
#include "platform/text/date.h"

#include <cstdio>

namespace semir {

std::string format_date(Date date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<Date> parse_iso_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Returns -1 at the first character that is not a digit, so signs and spaces are refused. The
    // length check above keeps the indexes in range.
    auto number = [&](std::size_t from, std::size_t count) -> int {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (year < 0 || month < 0 || day < 0) return std::nullopt;
    // Digits alone do not make a day: "2024-02-30" gets this far and is refused by ok().
    const Date date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                    std::chrono::day{static_cast<unsigned>(day)}};
    // The calendar starts at year 1: "0000-01-01" names no day.
    if (year < 1 || !date.ok()) return std::nullopt;
    return date;
}

// Negative when `to` is the earlier day; 2024-02-28 to 2024-03-01 gives 2.
long long days_between(Date from, Date to) { return (std::chrono::sys_days{to} - std::chrono::sys_days{from}).count(); }

}  // namespace semir
