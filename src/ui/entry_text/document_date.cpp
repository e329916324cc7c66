/*
 * Turns one typed or pasted text into a calendar date, or into nothing when some part does not
 * fit. The trimmed text takes one of two routes: eight bare digits are cut at fixed places, and
 * everything else is scanned left to right with one position that the helpers move forward. Both
 * routes end in make_date, which alone decides whether the day exists.
 */
#include "ui/entry_text/document_date.h"

#include "platform/utf8_text.h"

#include <cstddef>

namespace semir {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads between `min` and `max` digits at text[pos]; moves pos past them.
std::optional<int> read_digits(std::string_view text, std::size_t& pos, std::size_t min, std::size_t max) {
    std::size_t count = 0;
    int value = 0;
    while (pos < text.size() && count < max && is_digit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    // A digit left over after `max` refuses the number instead of splitting it: "2024-003" reads
    // "00", sees the "3" and gives nothing. pos has moved even then, so callers must stop on a
    // refusal.
    if (count < min || (pos < text.size() && is_digit(text[pos]))) return std::nullopt;
    return value;
}

void skip_blanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
}

std::optional<Date> make_date(int year, int month, int day) {
    // Year 0 is refused here because date.ok() would accept it; ok() then catches days such as
    // 2023-02-29.
    if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
    const Date date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                    std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace

std::optional<Date> read_document_date(std::string_view text) {
    text = trim_unicode_space(text);
    if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string_view::npos) {
        const auto number = [&](std::size_t from, std::size_t length) {
            int value = 0;
            for (std::size_t i = from; i < from + length; ++i) value = value * 10 + (text[i] - '0');
            return value;
        };
        return make_date(number(0, 4), number(4, 2), number(6, 2));
    }

    std::size_t pos = 0;
    const auto year = read_digits(text, pos, 4, 4);
    if (!year || pos >= text.size()) return std::nullopt;
    const char separator = text[pos];
    if (separator != '-' && separator != '.' && separator != '/') return std::nullopt;
    // Only the dotted form is written with blanks after its separators ("2024. 3. 15.").
    const bool dotted = separator == '.';

    // Moves past the separator found after the year and refuses a different one, so "2024-3/15"
    // fails at the slash.
    const auto expect_separator = [&] {
        if (pos >= text.size() || text[pos] != separator) return false;
        ++pos;
        if (dotted) skip_blanks(text, pos);
        return true;
    };
    if (!expect_separator()) return std::nullopt;
    const auto month = read_digits(text, pos, 1, 2);
    if (!month || !expect_separator()) return std::nullopt;
    const auto day = read_digits(text, pos, 1, 2);
    if (!day) return std::nullopt;
    // Only the dotted form may end in a dot; "2024-3-15." still has text left at the next test and
    // gives nothing.
    if (dotted && pos < text.size() && text[pos] == '.') ++pos;
    if (pos != text.size()) return std::nullopt;
    return make_date(*year, *month, *day);
}

}  // namespace semir
