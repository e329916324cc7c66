// The fixed-width integer kernels behind Decimal's fast paths, against plain 128-bit arithmetic and
// cpp_int on random operands and on the edges (powers of ten, all ones).
#include "platform/text/decimal_kernels.h"

#include <gtest/gtest.h>
#include <boost/multiprecision/cpp_int.hpp>

#include <random>

namespace semir::decimal_kernels {
namespace {

using Int = boost::multiprecision::cpp_int;

// Checks the 128-bit and 256-bit integer kernels by doing each calculation twice: once with the
// kernel, and once with built-in 128-bit operators or with cpp_int, which has no width limit. The
// two to_int overloads bring operands and results into cpp_int, and sample_values supplies the
// operands for both tests. The generators have fixed seeds, so the same values come up on repeated
// runs.
Int to_int(u128 v) { return (Int(static_cast<u64>(v >> 64)) << 64) | Int(static_cast<u64>(v)); }

Int to_int(const Wide& v) {
    Int result = 0;
    // Word 0 is the least significant, so the loop starts at word 3 and shifts what it has by 64
    // bits before adding the next.
    for (int i = 3; i >= 0; --i) result = (result << 64) | Int(v.w[static_cast<std::size_t>(i)]);
    return result;
}

// Random values of every bit length, and the edges around each power of ten.
std::vector<u128> sample_values() {
    std::mt19937_64 random(7);
    std::vector<u128> values = {0, 1, ~static_cast<u128>(0), static_cast<u128>(UINT64_MAX)};
    // The digit count changes exactly here: 999, 1000 and 1001 have 3, 4 and 4 digits.
    for (const u128 p : kPow10) {
        values.push_back(p);
        values.push_back(p - 1);
        values.push_back(p + 1);
    }
    for (int i = 0; i < 3000; ++i) {
        const u128 v = (static_cast<u128>(random()) << 64) | random();
        // Unshifted random values would nearly all be 127 or 128 bits long. Shifting by 0 to 127
        // spreads them over the short lengths too.
        values.push_back(v >> (i % 128));
    }
    return values;
}

TEST(DecimalKernels, DigitCountAndDivisionByPowersOfTen) {
    for (const u128 v : sample_values()) {
        const Int big = to_int(v);
        ASSERT_EQ(digit_count(v), static_cast<int>(big.str().size())) << big;
        // 10^38 is the largest power of ten that fits in 128 bits.
        for (int k = 0; k <= 38; ++k) {
            u128 rest = 0;
            const u128 q = divide_pow10(v, k, rest);
            ASSERT_EQ(q, v / kPow10[static_cast<std::size_t>(k)]) << big << " / 10^" << k;
            ASSERT_EQ(rest, v % kPow10[static_cast<std::size_t>(k)]) << big << " % 10^" << k;
        }
        u64 rest = 0;
        const u64 divisor = 998244353998244353ULL;
        ASSERT_EQ(divide(v, divisor, rest), v / divisor);
        ASSERT_EQ(rest, static_cast<u64>(v % divisor));
        ASSERT_EQ(to_digits(v), big.str());
    }
}

TEST(DecimalKernels, WideProductsSumsAndQuotients) {
    const std::vector<u128> values = sample_values();
    std::mt19937_64 random(11);
    for (int i = 0; i < 5000; ++i) {
        const u128 a = values[random() % values.size()];
        const u128 b = values[random() % values.size()];
        const Wide product = multiply(a, b);
        const Int expected = to_int(a) * to_int(b);
        ASSERT_EQ(to_int(product), expected) << to_int(a) << " x " << to_int(b);
        ASSERT_EQ(digit_count(product), static_cast<int>(expected.str().size()));

        Wide sum = product;
        // Cannot overflow: even the largest product plus the largest operand is (2^128 - 1) *
        // 2^128, below 2^256.
        add_to(sum, wide(a));
        ASSERT_EQ(to_int(sum), expected + to_int(a));
        Wide difference = sum;
        subtract_from(difference, wide(a));
        ASSERT_EQ(to_int(difference), expected);

        // 10^19 is the largest power of ten below 2^64, so these remainders fit in a u64.
        for (const int k : {1, 2, 7, 18, 19}) {
            // The division overwrites its operand, so each divisor starts from a fresh copy of the
            // product.
            Wide quotient = product;
            const u64 rest = divide_in_place_pow10(quotient, k);
            const Int divisor = to_int(kPow10[static_cast<std::size_t>(k)]);
            ASSERT_EQ(to_int(quotient), expected / divisor);
            ASSERT_EQ(Int(rest), expected % divisor);
        }
        Wide quotient = product;
        const u64 rest = divide_in_place(quotient, 123456789123ULL);
        ASSERT_EQ(to_int(quotient), expected / 123456789123ULL);
        ASSERT_EQ(Int(rest), expected % 123456789123ULL);
    }
    for (std::size_t k = 0; k < kWidePow10.size(); ++k) {
        ASSERT_EQ(to_int(kWidePow10[k]), boost::multiprecision::pow(Int(10), static_cast<unsigned>(k)));
        ASSERT_EQ(digit_count(kWidePow10[k]), static_cast<int>(k) + 1);
    }
}

}  // namespace
}  // namespace semir::decimal_kernels
