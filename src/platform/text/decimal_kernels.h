#pragma once
// Fixed-width unsigned integers for the common case of Decimal arithmetic: coefficients of up to 38
// digits fit in 128 bits, the product of two of them in 256. Used only by decimal.cpp; anything
// larger goes through cpp_int.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#if !defined(__SIZEOF_INT128__)
#error "Decimal needs a compiler with unsigned __int128 (GCC or Clang)"
#endif

namespace semir::decimal_kernels {

__extension__ typedef unsigned __int128 u128;
using u64 = std::uint64_t;

// 10^0 .. 10^38, every power of ten below 2^128.
inline constexpr std::array<u128, 39> kPow10 = [] {
    std::array<u128, 39> table{};
    u128 value = 1;
    for (auto& entry : table) {
        entry = value;
        value *= 10;
    }
    return table;
}();

inline constexpr u64 kTen19 = 10000000000000000000ULL;

inline int bit_length(u128 v) {
    const auto high = static_cast<u64>(v >> 64);
    if (high != 0) return 128 - __builtin_clzll(high);
    const auto low = static_cast<u64>(v);
    return low != 0 ? 64 - __builtin_clzll(low) : 0;
}

// Decimal digits of v; zero has one. bits x 1233 / 4096 is floor(bits x log10 2) or one less.
inline int digit_count(u128 v) {
    if (v == 0) return 1;
    const int t = bit_length(v) * 1233 >> 12;
    return t + (v >= kPow10[static_cast<std::size_t>(t)] ? 1 : 0);
}

// (high:low) / d where high < d: the quotient fits in 64 bits.
inline u64 divide_narrow(u64 high, u64 low, u64 d, u64& remainder) {
#if defined(__x86_64__)
    u64 quotient = 0;
    __asm__("divq %[d]" : "=a"(quotient), "=d"(remainder) : [d] "r"(d), "a"(low), "d"(high));
    return quotient;
#else
    const u128 n = (static_cast<u128>(high) << 64) | low;
    const auto quotient = static_cast<u64>(n / d);
    remainder = static_cast<u64>(n - static_cast<u128>(quotient) * d);
    return quotient;
#endif
}

inline u128 divide(u128 n, u64 d, u64& remainder) {
    auto high = static_cast<u64>(n >> 64);
    u64 quotient_high = 0;
    if (high >= d) {
        quotient_high = high / d;
        high %= d;
    }
    const u64 quotient_low = divide_narrow(high, static_cast<u64>(n), d, remainder);
    return (static_cast<u128>(quotient_high) << 64) | quotient_low;
}

// Division by a power of ten up to 10^19 through a precomputed reciprocal (Moller and Granlund,
// "Improved division by invariant integers", 2011): two multiplications instead of a hardware
// division, which is several times slower.
struct Reciprocal {
    u64 divisor;  // 10^k shifted left until its top bit is set
    u64 inverse;  // floor((2^128 - 1) / divisor) - 2^64
    int shift;    // the normalising shift
};

inline constexpr std::array<Reciprocal, 20> kReciprocals = [] {
    std::array<Reciprocal, 20> table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        const auto d = static_cast<u64>(kPow10[k]);
        int shift = 0;
        while ((d << shift) >> 63 == 0) ++shift;
        const u64 normalised = d << shift;
        const u128 all_ones = ~static_cast<u128>(0);
        table[k] = {normalised, static_cast<u64>(all_ones / normalised), shift};  // the 2^64 falls off
    }
    return table;
}();

// (high:low) / r.divisor for high < r.divisor.
inline u64 divide_normalised(u64 high, u64 low, const Reciprocal& r, u64& remainder) {
    const u128 estimate = static_cast<u128>(r.inverse) * high + ((static_cast<u128>(high + 1) << 64) | low);
    auto quotient = static_cast<u64>(estimate >> 64);
    u64 rest = low - quotient * r.divisor;
    if (rest > static_cast<u64>(estimate)) {
        --quotient;
        rest += r.divisor;
    }
    if (rest >= r.divisor) {
        ++quotient;
        rest -= r.divisor;
    }
    remainder = rest;
    return quotient;
}

// v / 10^k for 0 <= k <= 19, the remainder in `remainder`.
inline u128 divide_small_pow10(u128 v, int k, u64& remainder) {
    const Reciprocal& r = kReciprocals[static_cast<std::size_t>(k)];
    const auto high = static_cast<u64>(v >> 64);
    const auto low = static_cast<u64>(v);
    // The dividend shifted like the divisor: three words, the top one below the divisor.
    const u64 n2 = r.shift == 0 ? 0 : high >> (64 - r.shift);
    const u64 n1 = r.shift == 0 ? high : (high << r.shift) | (low >> (64 - r.shift));
    const u64 n0 = low << r.shift;
    u64 rest = 0;
    const u64 q1 = divide_normalised(n2, n1, r, rest);
    const u64 q0 = divide_normalised(rest, n0, r, rest);
    remainder = rest >> r.shift;
    return (static_cast<u128>(q1) << 64) | q0;
}

// v / 10^k and v % 10^k for 0 <= k <= 38.
inline u128 divide_pow10(u128 v, int k, u128& remainder) {
    if (k <= 19) {
        u64 r = 0;
        const u128 q = divide_small_pow10(v, k, r);
        remainder = r;
        return q;
    }
    const u128 p = kPow10[static_cast<std::size_t>(k)];
    const u128 q = v / p;
    remainder = v - q * p;
    return q;
}

// "00" to "99", so that digits are written two for each division.
inline constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the `count` lowest decimal digits of v before p (leading zeros included); returns the start.
inline char* write_low_digits(u64 v, int count, char* p) {
    for (; count >= 2; count -= 2) {
        const u64 pair = v % 100;
        v /= 100;
        p -= 2;
        p[0] = kDigitPairs[2 * pair];
        p[1] = kDigitPairs[2 * pair + 1];
    }
    if (count == 1) *--p = static_cast<char>('0' + v % 10);
    return p;
}

// The eight decimal digits of v (below 10^8) at p, leading zeros included. On 32 bits, and the two
// halves of four digits apart, so that the divisions do not wait on each other.
inline void put_eight_digits(std::uint32_t v, char* p) {
    const std::uint32_t high = v / 10000;
    const std::uint32_t low = v % 10000;
    std::memcpy(p, &kDigitPairs[2 * (high / 100)], 2);
    std::memcpy(p + 2, &kDigitPairs[2 * (high % 100)], 2);
    std::memcpy(p + 4, &kDigitPairs[2 * (low / 100)], 2);
    std::memcpy(p + 6, &kDigitPairs[2 * (low % 100)], 2);
}

// Writes the digits of v before p, without leading zeros (one "0" for zero); returns the start.
inline char* write_u64_digits(u64 v, char* p) {
    constexpr u64 EIGHT_DIGITS = 100'000'000;
    while (v >= EIGHT_DIGITS) {
        p -= 8;
        put_eight_digits(static_cast<std::uint32_t>(v % EIGHT_DIGITS), p);
        v /= EIGHT_DIGITS;
    }
    auto rest = static_cast<std::uint32_t>(v);
    while (rest >= 100) {
        p -= 2;
        std::memcpy(p, &kDigitPairs[2 * (rest % 100)], 2);
        rest /= 100;
    }
    return write_low_digits(rest, rest >= 10 ? 2 : 1, p);
}

// The decimal digits of v, written at the end of `buffer`; returns where they start. An amount and
// a rate of 28 digits are written for every row of a result, a million of them for a long bill.
inline char* write_digits(u128 v, std::array<char, 40>& buffer) {
    char* p = buffer.data() + buffer.size();
    while (v > UINT64_MAX) {
        u64 chunk = 0;
        v = divide_small_pow10(v, 19, chunk);
        // 19 digits with their leading zeros: 8, 8 and 3.
        p -= 8;
        put_eight_digits(static_cast<std::uint32_t>(chunk % 100'000'000), p);
        chunk /= 100'000'000;
        p -= 8;
        put_eight_digits(static_cast<std::uint32_t>(chunk % 100'000'000), p);
        p = write_low_digits(chunk / 100'000'000, 3, p);
    }
    return write_u64_digits(static_cast<u64>(v), p);
}

inline std::string to_digits(u128 v) {
    std::array<char, 40> buffer;
    char* start = write_digits(v, buffer);
    return std::string(start, buffer.data() + buffer.size());
}

// ---- 256 bits, little-endian 64-bit words ------------------------------------------------------

struct Wide {
    std::array<u64, 4> w{};
};

constexpr Wide wide(u128 v) { return Wide{{static_cast<u64>(v), static_cast<u64>(v >> 64), 0, 0}}; }

constexpr Wide multiply(u128 a, u128 b) {
    const auto a0 = static_cast<u64>(a), a1 = static_cast<u64>(a >> 64);
    const auto b0 = static_cast<u64>(b), b1 = static_cast<u64>(b >> 64);
    const u128 p00 = static_cast<u128>(a0) * b0;
    const u128 p01 = static_cast<u128>(a0) * b1;
    const u128 p10 = static_cast<u128>(a1) * b0;
    const u128 p11 = static_cast<u128>(a1) * b1;
    const u128 middle = (p00 >> 64) + static_cast<u64>(p01) + static_cast<u64>(p10);
    const u128 top = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    return Wide{{static_cast<u64>(p00), static_cast<u64>(middle), static_cast<u64>(top), static_cast<u64>(top >> 64)}};
}

// 10^0 .. 10^77, every power of ten below 2^256.
inline constexpr std::array<Wide, 78> kWidePow10 = [] {
    std::array<Wide, 78> table{};
    table[0] = wide(1);
    for (std::size_t k = 1; k < table.size(); ++k) {
        u64 carry = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const u128 product = static_cast<u128>(table[k - 1].w[i]) * 10 + carry;
            table[k].w[i] = static_cast<u64>(product);
            carry = static_cast<u64>(product >> 64);
        }
    }
    return table;
}();

inline bool fits_u128(const Wide& v) { return v.w[2] == 0 && v.w[3] == 0; }
inline u128 low_u128(const Wide& v) { return (static_cast<u128>(v.w[1]) << 64) | v.w[0]; }

inline int compare(const Wide& a, const Wide& b) {
    for (int i = 3; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        if (a.w[k] != b.w[k]) return a.w[k] < b.w[k] ? -1 : 1;
    }
    return 0;
}

inline int bit_length(const Wide& v) {
    for (int i = 3; i >= 0; --i) {
        const u64 word = v.w[static_cast<std::size_t>(i)];
        if (word != 0) return 64 * i + 64 - __builtin_clzll(word);
    }
    return 0;
}

inline int digit_count(const Wide& v) {
    const int t = bit_length(v) * 1233 >> 12;
    if (t == 0) return 1;
    return t + (compare(v, kWidePow10[static_cast<std::size_t>(t)]) >= 0 ? 1 : 0);
}

// a += b; the sum must fit.
inline void add_to(Wide& a, const Wide& b) {
    u64 carry = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const u128 sum = static_cast<u128>(a.w[i]) + b.w[i] + carry;
        a.w[i] = static_cast<u64>(sum);
        carry = static_cast<u64>(sum >> 64);
    }
}

// a -= b, for a >= b.
inline void subtract_from(Wide& a, const Wide& b) {
    u64 borrow = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const u64 subtrahend = b.w[i] + borrow;
        const bool wraps = subtrahend < borrow || a.w[i] < subtrahend;
        a.w[i] -= subtrahend;
        borrow = wraps ? 1 : 0;
    }
}

// v /= 10^k (0 <= k <= 19) in place; returns the remainder.
inline u64 divide_in_place_pow10(Wide& v, int k) {
    const Reciprocal& r = kReciprocals[static_cast<std::size_t>(k)];
    // Shift the whole number left as the divisor (a fifth word takes the overflow), then divide
    // word by word from the top.
    std::array<u64, 5> n{};
    for (std::size_t i = 0; i < 4; ++i) {
        n[i] |= v.w[i] << r.shift;
        if (r.shift != 0) n[i + 1] = v.w[i] >> (64 - r.shift);
    }
    u64 rest = n[4];  // below the divisor: v < 2^256 and the divisor >= 10^k x 2^shift >= 2^63
    for (int i = 3; i >= 0; --i) {
        const auto k2 = static_cast<std::size_t>(i);
        v.w[k2] = divide_normalised(rest, n[k2], r, rest);
    }
    return rest >> r.shift;
}

// v /= d in place; returns the remainder.
inline u64 divide_in_place(Wide& v, u64 d) {
    u64 remainder = 0;
    for (int i = 3; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        v.w[k] = divide_narrow(remainder, v.w[k], d, remainder);
    }
    return remainder;
}

// c x 10^shift, for c x 10^shift < 10^76 (so that either factor fits in 128 bits).
inline Wide scaled(u128 c, int shift) {
    if (shift <= 38) return multiply(c, kPow10[static_cast<std::size_t>(shift)]);
    return multiply(c * kPow10[static_cast<std::size_t>(shift - 38)], kPow10[38]);
}

}  // namespace semir::decimal_kernels
