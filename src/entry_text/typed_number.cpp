#include "entry_text/typed_number.h"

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
