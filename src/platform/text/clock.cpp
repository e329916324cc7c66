/*
 * Gives the day and the moment from the system clock unless the environment fixes a day, which is
 * looked up again on each call. While a day is fixed, clock_now stands still at its midnight.
 */
#include "platform/text/clock.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace semir {
namespace {

std::optional<Date> fixed_today() {
    const char* value = std::getenv(std::string(FIXED_TODAY_VARIABLE).c_str());
    return value != nullptr ? parse_iso_date(value) : std::nullopt;
}

}  // namespace

Date clock_today() {
    if (const auto fixed = fixed_today()) return *fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2.
    return Date{std::chrono::year{local.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::chrono::sys_seconds clock_now() {
    if (const auto fixed = fixed_today()) return std::chrono::sys_seconds{std::chrono::sys_days{*fixed}};
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

}  // namespace semir
