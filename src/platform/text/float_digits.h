#pragma once
// The shortest digits of a double that carries a few decimal places, found without the general
// shortest-digits search: a spreadsheet's prices, quantities and whole amounts are nearly all such
// numbers, and reading a large bill converts hundreds of thousands of them.

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace semir {

// |value| = digits / 10^places, where digits / 10^places is the shortest decimal that reads back as
// the value (the digits std::to_chars gives, and Python's repr()); digits ends in no zero when
// places > 0.
struct FixedDigits {
    std::uint64_t digits = 0;
    int places = 0;
};

// For a finite |value| in [1e-4, 2^52) with at most eight decimal places in its shortest form; else
// nothing, and the general search must be used.
//
// Why it is the shortest: the loop finds the smallest k for which some integer m has m / 10^k == |value|
// (division rounded as IEEE does, so "m e-k" reads back as the value). With m below 2^52 one step of
// 10^-k is wider than the value's rounding interval, so no other k-place decimal, and no decimal of
// fewer places, reads back as the value. Should rounding in the loop skip the smallest k, the m found
// at a later k ends in a zero, and the value is left to the general search.
[[nodiscard]] inline std::optional<FixedDigits> fixed_digits_of(double value) {
    constexpr std::array<double, 9> POWERS = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    constexpr double LARGEST_EXACT = 4503599627370496.0;  // 2^52
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4)) return std::nullopt;  // also NaN
    for (std::size_t k = 0; k < POWERS.size(); ++k) {
        const double scaled = magnitude * POWERS[k];
        if (!(scaled < LARGEST_EXACT)) return std::nullopt;  // also infinity
        // Rounded to the nearest integer by the addition itself: below 2^52 the sum has no fraction bits.
        const double whole = (scaled + LARGEST_EXACT) - LARGEST_EXACT;
        if (whole / POWERS[k] != magnitude) continue;
        const auto m = static_cast<std::uint64_t>(whole);
        if (k > 0 && m % 10 == 0) return std::nullopt;
        return FixedDigits{m, static_cast<int>(k)};
    }
    return std::nullopt;
}

}  // namespace semir
