/*
 * Writes an amount as text by working on its plain decimal digits, with no arithmetic on the
 * value. The sign and the fraction are split off first, then the whole digits are grouped by
 * threes and, from five digits on, also by fours with their units. Size limits are checked before
 * the digits are cut up, which keeps the unit index inside kUnits.
 */
#include "entry_text/korean_amount.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace semir {
namespace {

// The unit of each group of four digits, from the lowest.
constexpr std::array<std::string_view, 8> kUnits = {"", "만", "억", "조", "경", "해", "자", "양"};
constexpr std::size_t kMaxFractionDigits = 28;

// "1234567" -> "1,234,567".
std::string grouped(std::string_view digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits still to come are a multiple of three: for seven digits,
        // before indexes 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// "1234567890" -> "12억 3,456만 7,890"; the groups that are zero are left out, a zero amount is "0".
std::string in_units(std::string_view digits, std::string_view fraction) {
    std::string out;
    const std::size_t groups = (digits.size() + 3) / 4;
    // Ten digits make 3 groups and end = 10 - 8 = 2, so "1234567890" is cut into "12", "3456" and
    // "7890".
    std::size_t end = digits.size() - (groups - 1) * 4;  // the highest group may be short
    std::size_t begin = 0;
    for (std::size_t group = groups; group-- > 0;) {
        std::string_view part = digits.substr(begin, end - begin);
        part.remove_prefix(std::min(part.find_first_not_of('0'), part.size()));
        const bool last = group == 0;
        // The lowest group is written even when zero if a fraction must hang on it: 10000.5 gives
        // "1만 0.5".
        if (!part.empty() || (last && (out.empty() || !fraction.empty()))) {
            if (!out.empty()) out += ' ';
            out += part.empty() ? "0" : grouped(part);
            if (last && !fraction.empty()) out += "." + std::string(fraction);
            out += kUnits[group];
        }
        begin = end;
        end += 4;
    }
    return out;
}

}  // namespace

std::string amount_reading(const Decimal& amount) {
    // Checked before to_plain_string, so a far exponent never expands into a huge run of zeros.
    if (amount.exponent() < -static_cast<std::int64_t>(kMaxFractionDigits) ||
        amount.exponent() > static_cast<std::int64_t>(kUnits.size() * 4)) {
        return {};
    }
    std::string plain = amount.to_plain_string();
    const bool negative = amount.is_negative();
    if (!plain.empty() && plain.front() == '-') plain.erase(0, 1);
    const std::size_t point = plain.find('.');
    std::string_view digits(plain);
    std::string_view fraction;
    if (point != std::string::npos) {
        fraction = digits.substr(point + 1);
        digits = digits.substr(0, point);
    }
    // Leaves at least one digit, so zero stays "0".
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    // The exponent alone does not bound the length: 123E+30 passes the first check but has 33
    // digits.
    if (digits.size() > kUnits.size() * 4 || fraction.size() > kMaxFractionDigits) return {};

    const std::string sign = negative ? "-" : "";
    std::string whole = sign + grouped(digits);
    if (!fraction.empty()) whole += "." + std::string(fraction);
    whole += "원";
    if (digits.size() <= 4) return whole;
    return whole + " = " + sign + in_units(digits, fraction) + "원";
}

}  // namespace semir
