#include "platform/text/written_amount.h"

#include "platform/text/utf8_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace semir {
namespace {

constexpr std::string_view WON = "원";
constexpr std::size_t GROUP_DIGITS = 4;

// The units of the groups, each with its power of 10,000.
struct Unit {
    std::string_view word;
    std::size_t power;
};
constexpr std::array<Unit, 3> UNITS = {{{"조", 3}, {"억", 2}, {"만", 1}}};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One group: the number before its unit, its digits split at the point.
struct Group {
    std::string whole;
    std::string fraction;
    std::size_t power = 0;
};

// Digits with thousands separators between them, then an optional point and digits. Nothing when the
// text there is not such a number, or runs on into another point, comma or digit ("1.2.3").
std::optional<Group> number_at(std::string_view& rest) {
    Group group;
    std::size_t at = 0;
    while (at < rest.size() && (is_digit(rest[at]) || (rest[at] == ',' && at > 0 && is_digit(rest[at - 1])))) {
        if (rest[at] != ',') group.whole += rest[at];
        ++at;
    }
    if (group.whole.empty() || rest[at - 1] == ',') return std::nullopt;
    if (at < rest.size() && rest[at] == '.') {
        ++at;
        while (at < rest.size() && is_digit(rest[at])) group.fraction += rest[at++];
        if (group.fraction.empty()) return std::nullopt;
    }
    if (at < rest.size() && (rest[at] == '.' || rest[at] == ',')) return std::nullopt;
    rest.remove_prefix(at);
    return group;
}

std::string without_leading_zeros(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : digits.substr(first);
}

// The groups as one whole number of won. Each later group lies in the zeros the one before it left.
std::string joined(const std::vector<Group>& groups) {
    std::string digits;
    std::size_t previous_power = 0;
    for (const Group& group : groups) {
        std::string value = group.whole + group.fraction;
        value.append(group.power * GROUP_DIGITS - group.fraction.size(), '0');
        if (digits.empty()) {
            digits = std::move(value);
        } else {
            const std::size_t room = previous_power * GROUP_DIGITS;
            value = without_leading_zeros(value);
            digits.replace(digits.size() - room, room, std::string(room - value.size(), '0') + value);
        }
        previous_power = group.power;
    }
    return without_leading_zeros(digits);
}

}  // namespace

WrittenAmount read_written_amount(std::string_view text) {
    std::string_view rest = trim_unicode_space(text);
    const bool has_unit =
        rest.find(WON) != std::string_view::npos ||
        std::any_of(UNITS.begin(), UNITS.end(), [&](const Unit& unit) { return rest.find(unit.word) != rest.npos; });
    if (!has_unit) return {};

    WrittenAmount malformed{WrittenAmount::Shape::MALFORMED, {}};
    const bool negative = rest.starts_with('-');
    if (negative) rest = trim_unicode_space(rest.substr(1));
    if (rest.ends_with(WON)) rest = trim_unicode_space(rest.substr(0, rest.size() - WON.size()));

    std::vector<Group> groups;
    while (!rest.empty()) {
        std::optional<Group> group = number_at(rest);
        if (!group) return malformed;
        rest = trim_unicode_space(rest);
        const auto unit = std::find_if(UNITS.begin(), UNITS.end(),
                                       [&](const Unit& candidate) { return rest.starts_with(candidate.word); });
        if (unit != UNITS.end()) {
            group->power = unit->power;
            rest = trim_unicode_space(rest.substr(unit->word.size()));
        } else if (!rest.empty()) {
            return malformed;  // a number without unit closes the amount
        }
        if (!groups.empty()) {
            // Units from the largest down, each once; below the first, a group is less than 10,000.
            if (group->power >= groups.back().power) return malformed;
            if (without_leading_zeros(group->whole).size() > GROUP_DIGITS) return malformed;
        }
        while (group->fraction.ends_with('0')) group->fraction.pop_back();
        // Decimals only in the last group, and never below the won.
        if (!group->fraction.empty() && (!rest.empty() || group->fraction.size() > group->power * GROUP_DIGITS)) {
            return malformed;
        }
        groups.push_back(*std::move(group));
    }
    if (groups.empty()) return malformed;

    std::string digits = joined(groups);
    if (negative && digits != "0") digits.insert(0, 1, '-');
    return {WrittenAmount::Shape::AMOUNT, std::move(digits)};
}

}  // namespace semir
