#include "ui/entry_text/typed_number.h"

#include "platform/utf8_text.h"

#include <algorithm>

namespace semir {
namespace {

// Plain decimal text without trailing zeros after the point ("30.00" -> "30", "0.30" -> "0.3"); a
// value with a far exponent keeps its short scientific form rather than a line of zeros.
std::string short_text(const Decimal& value) {
    if (value.exponent() > 40 || value.exponent() < -40) return value.to_string();
    std::string text = value.to_plain_string();
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

std::optional<Decimal> read_typed_number(std::string_view text) {
    std::string cleaned(trim_unicode_space(text));
    std::erase(cleaned, ',');
    if (cleaned.empty()) return std::nullopt;
    return Decimal::try_parse(cleaned);
}

std::optional<Decimal> read_typed_rate(std::string_view text) {
    const std::string_view trimmed = trim_unicode_space(text);
    if (!trimmed.ends_with('%')) return read_typed_number(trimmed);
    const auto percent = read_typed_number(trimmed.substr(0, trimmed.size() - 1));
    if (!percent) return std::nullopt;
    try {
        return *percent / Decimal(100);
    } catch (const std::exception&) {  // a percentage too large to divide
        return std::nullopt;
    }
}

std::string rate_reading(const Decimal& rate) {
    std::string percent;
    try {
        percent = short_text(rate * Decimal(100));
    } catch (const std::exception&) {  // beyond the largest decimal
        return short_text(rate);
    }
    return short_text(rate) + " = " + percent + "%";
}

}  // namespace semir
