#include "case/typed_text.h"

#include "platform/utf8_text.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace semir {

std::string cleaned_number_text(std::string_view typed, std::string_view default_text) {
    std::string cleaned(trim_unicode_space(typed));
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), ','), cleaned.end());
    if (cleaned.empty()) cleaned = default_text;
    return cleaned;
}

std::optional<Decimal> read_typed_number(std::string_view typed, std::string_view default_text) {
    return Decimal::try_parse(cleaned_number_text(typed, default_text));
}

namespace {

// Reads `count_min` to `count_max` ASCII digits at `at`; nothing when there are fewer.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t count_min, std::size_t count_max) {
    int value = 0;
    std::size_t count = 0;
    while (at < text.size() && count < count_max && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++count;
    }
    if (count < count_min) return std::nullopt;
    return value;
}

}  // namespace

TypedDate read_typed_date(std::string_view typed) {
    const std::string_view text = trim_unicode_space(typed);
    if (text.empty()) return {};
    const TypedDate malformed{TypedDate::Shape::MALFORMED, std::nullopt};
    std::size_t at = 0;
    const auto year = digits(text, at, 4, 4);
    if (!year || at >= text.size() || text[at++] != '-') return malformed;
    const auto month = digits(text, at, 1, 2);
    if (!month || at >= text.size() || text[at++] != '-') return malformed;
    const auto day = digits(text, at, 1, 2);
    if (!day || at != text.size()) return malformed;
    const Date date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                    std::chrono::day{static_cast<unsigned>(*day)}};
    // Year 0 has no calendar date either: the years run from 1.
    if (*year < 1 || !date.ok()) return {TypedDate::Shape::NO_SUCH_DAY, std::nullopt};
    return {TypedDate::Shape::DATE, date};
}

}  // namespace semir
