#include "platform/text/number_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace semir {
namespace {

// A spreadsheet cell holds a double: 15 significant digits are shown exactly.
constexpr int CELL_DIGITS = 15;

Decimal unit_at(int places) { return Decimal::parse("1E-" + std::to_string(places)); }

// The places after the point that carry a digit other than a trailing zero, and the digits before it.
struct Digits {
    int integer = 0;
    int fraction = 0;
};

Digits digits_of(const Decimal& value) {
    const std::string plain = value.abs().to_plain_string();
    const std::size_t point = plain.find('.');
    Digits digits;
    const std::string whole = plain.substr(0, point);
    digits.integer = whole == "0" ? 0 : static_cast<int>(whole.size());
    if (point != std::string::npos) {
        const std::size_t last = plain.find_last_not_of('0');
        digits.fraction = last > point ? static_cast<int>(last - point) : 0;
    }
    return digits;
}

// The places an amount or a given number is shown with: those it holds, as far as a reader and a
// cell can take them.
int shown_places(const Decimal& value) {
    const Digits digits = digits_of(value);
    return std::min({digits.fraction, MAX_AMOUNT_PLACES, std::max(0, CELL_DIGITS - digits.integer)});
}

// A zero that lost its sign, so that a cut or a rounded -0.4 never reads "-0".
Decimal without_negative_zero(const Decimal& value) { return value.is_zero() ? Decimal() : value; }

std::string grouped(const Decimal& value, int places, bool separators) {
    return without_negative_zero(rounded_half_away(value, places)).format(places, separators);
}

std::string zeros(int count) { return std::string(static_cast<std::size_t>(std::max(count, 0)), '0'); }

}  // namespace

Decimal rounded_half_away(const Decimal& value, int places) {
    try {
        Decimal cut = value.truncated(places);
        const Decimal rest = (value - cut).abs();
        if (rest * Decimal(2) < unit_at(places)) return cut;
        return value.is_negative() ? cut - unit_at(places) : cut + unit_at(places);
    } catch (const DecimalError&) {
        // Only a value of more than 28 digits gets here; no reader's figure is one. Its digits beyond
        // the 28th are rounded half to even, as its own text rounds them.
        return Decimal::parse(value.format(places, false));
    }
}

std::string amount_text(const Decimal& amount) { return grouped(amount, shown_places(amount), true); }

std::string won_text(const Decimal& amount) { return amount_text(amount) + "원"; }

std::string amount_cell_format(const Decimal& amount) {
    const int places = shown_places(amount);
    return places == 0 ? "#,##0" : "#,##0." + zeros(places);
}

Decimal service_form_won(const Decimal& amount) { return without_negative_zero(amount.truncated(0)); }

std::string percent_number_text(const Decimal& rate, int decimals) {
    return grouped(rate * Decimal(100), decimals, false);
}

std::string percent_text(const Decimal& rate, int decimals) { return percent_number_text(rate, decimals) + "%"; }

std::string percent_cell_format(int decimals) { return decimals <= 0 ? "0%" : "0." + zeros(decimals) + "%"; }

std::string rate_k_text(const Decimal& k, int k_places) { return percent_text(k, k_places - 2); }

std::string rate_k_cell_format(int k_places) { return percent_cell_format(k_places - 2); }

std::string cut_rate_text(const Decimal& rate) {
    const int held = rate.exponent() < 0 ? static_cast<int>(std::min<std::int64_t>(-rate.exponent(), 28)) : 0;
    return percent_text(rate, std::max(2, held - 2));
}

std::string fixed_text(const Decimal& value, int decimals) { return grouped(value, decimals, false); }

std::string fixed_cell_format(int decimals) { return decimals <= 0 ? "0" : "0." + zeros(decimals); }

std::string decimal_text(const Decimal& value) { return amount_text(value); }

std::string decimal_cell_format(const Decimal& value) { return amount_cell_format(value); }

std::vector<Decimal> apportioned(const std::vector<Decimal>& values, int places, const Decimal& total) {
    const Decimal unit = unit_at(places);
    std::vector<Decimal> shown;
    std::vector<Decimal> remainders;
    Decimal sum;
    for (const Decimal& value : values) {
        Decimal floor = value.truncated(places);
        if (value < floor) floor -= unit;
        sum += floor;
        remainders.push_back(value - floor);
        shown.push_back(std::move(floor));
    }

    const Decimal missing = (total - sum) / unit;
    const bool reachable = missing.truncated(0) == missing && !missing.is_negative() &&
                           missing <= Decimal(static_cast<long long>(values.size()));
    if (!reachable) {
        for (std::size_t i = 0; i < values.size(); ++i) shown[i] = rounded_half_away(values[i], places);
        return shown;
    }

    // The largest remainders first; among equal ones, the earlier row.
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    Decimal raised;
    for (std::size_t i : order) {
        if (raised == missing) break;
        shown[i] += unit;
        raised += Decimal(1);
    }
    for (Decimal& value : shown) value = without_negative_zero(value.truncated(places));
    return shown;
}

}  // namespace semir
