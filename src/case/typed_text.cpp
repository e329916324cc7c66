/*
 * Turns what a user typed into exact numbers and dates, reporting bad input through an empty
 * optional or a shape instead of an exception. Amounts and rates first deal with their own
 * notation, Korean units or a percent sign, and then share one path: clean the text, then parse it
 * as a decimal. Dates go through a small left-to-right scanner, or a fixed split for eight digits,
 * and both end in the same calendar check.
 */
#include "case/typed_text.h"

#include "platform/text/utf8_text.h"
#include "platform/text/written_amount.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace semir {

std::string cleaned_number_text(std::string_view typed, std::string_view default_text) {
    std::string cleaned(trim_unicode_space(typed));
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), ','), cleaned.end());
    // Tested after the commas are gone, so a lone "," also becomes the default.
    if (cleaned.empty()) cleaned = default_text;
    return cleaned;
}

bool is_clean_number_text(std::string_view typed) {
    // Every white space the trimming drops starts and ends with a byte of 0x20 or less, or one from 0x80.
    const auto kept_at_end = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x80;
    };
    // The empty test comes first because front() and back() need at least one character.
    return !typed.empty() && kept_at_end(typed.front()) && kept_at_end(typed.back()) &&
           typed.find(',') == std::string_view::npos;
}

std::optional<Decimal> read_typed_number(std::string_view typed, std::string_view default_text) {
    return Decimal::try_parse(cleaned_number_text(typed, default_text));
}

std::optional<Decimal> read_typed_amount(std::string_view typed, std::string_view default_text) {
    const WrittenAmount written = read_written_amount(typed);
    switch (written.shape) {
        // The default applies on this path alone; a malformed written-out amount gives nothing and
        // is not tried again as a plain number.
        case WrittenAmount::Shape::NOT_WRITTEN_OUT: return read_typed_number(typed, default_text);
        case WrittenAmount::Shape::AMOUNT: return Decimal::try_parse(written.digits);
        case WrittenAmount::Shape::MALFORMED: break;
    }
    return std::nullopt;
}

TypedRate split_percent_sign(std::string_view typed) {
    const std::string_view text = trim_unicode_space(typed);
    if (!text.ends_with('%')) return {typed, false};
    // The view may keep a blank, as "30 %" leaves "30 "; the number cleaning trims it.
    return {text.substr(0, text.size() - 1), true};
}

std::optional<Decimal> read_typed_rate(std::string_view typed, std::string_view default_text) {
    const TypedRate rate = split_percent_sign(typed);
    if (!rate.percent) return read_typed_number(typed, default_text);
    // No default is passed, so a lone "%" is not taken for the default rate.
    auto percent = read_typed_number(rate.number, {});
    if (!percent) return std::nullopt;
    return *percent / Decimal(100);  // exact: a shift of the exponent
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads `count_min` to `count_max` ASCII digits at `at`; nothing when there are fewer, or when a
// further digit follows.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t count_min, std::size_t count_max) {
    int value = 0;
    std::size_t count = 0;
    while (at < text.size() && count < count_max && is_digit(text[at])) {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++count;
    }
    // With one to two digits allowed, "123" stops after 12, sees the 3 and gives nothing. `at` has
    // moved by then, so a caller must give up on failure, not retry.
    if (count < count_min || (at < text.size() && is_digit(text[at]))) return std::nullopt;
    return value;
}

// Callers pass at most four digits for the year and two for month and day, which chrono's types
// can hold; ok() then rejects month 13 or 29 February 2023.
TypedDate calendar_date(int year, int month, int day) {
    const Date date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                    std::chrono::day{static_cast<unsigned>(day)}};
    // Year 0 has no calendar date either: the years run from 1.
    if (year < 1 || !date.ok()) return {TypedDate::Shape::NO_SUCH_DAY, std::nullopt};
    return {TypedDate::Shape::DATE, date};
}

}  // namespace

TypedDate read_typed_date(std::string_view typed) {
    const std::string_view text = trim_unicode_space(typed);
    if (text.empty()) return {};
    // Length alone would not do: "2024-3-5" has eight characters too.
    if (text.size() == 8 && std::all_of(text.begin(), text.end(), is_digit)) {
        const auto number = [&](std::size_t from, std::size_t length) {
            int value = 0;
            for (std::size_t i = from; i < from + length; ++i) value = value * 10 + (text[i] - '0');
            return value;
        };
        return calendar_date(number(0, 4), number(4, 2), number(6, 2));
    }

    const TypedDate malformed{TypedDate::Shape::MALFORMED, std::nullopt};
    std::size_t at = 0;
    const auto year = digits(text, at, 4, 4);
    if (!year || at >= text.size()) return malformed;
    const char separator = text[at];
    if (separator != '-' && separator != '.' && separator != '/') return malformed;
    // Only the dotted form is written with blanks after its separators ("2024. 3. 15.").
    const bool dotted = separator == '.';
    // Requires the separator found after the year, so "2024-03/15" fails at the slash.
    const auto separator_at = [&] {
        if (at >= text.size() || text[at] != separator) return false;
        ++at;
        while (dotted && at < text.size() && text[at] == ' ') ++at;
        return true;
    };
    if (!separator_at()) return malformed;
    const auto month = digits(text, at, 1, 2);
    if (!month || !separator_at()) return malformed;
    const auto day = digits(text, at, 1, 2);
    if (!day) return malformed;
    // In "2024. 3. 15." the day ends at index 11, and this step takes the final dot to reach the
    // size, 12.
    if (dotted && at < text.size() && text[at] == '.') ++at;
    // Leftover text refuses the whole entry, so a date followed by a time is malformed.
    if (at != text.size()) return malformed;
    return calendar_date(*year, *month, *day);
}

}  // namespace semir
