#pragma once
// Exact decimal numbers for money, rates and indices.
//
// The arithmetic is that of the General Decimal Arithmetic as Python's decimal module implements it
// in its default context: 28 significant digits, ROUND_HALF_EVEN, Emax 999999, Emin -999999, the
// traps InvalidOperation, DivisionByZero and Overflow enabled. A result that needs more than 28 digits
// is rounded half-even at the 28th digit; an exact result keeps the exponent Python gives it
// (400 x 0.0367 is 14.6800, 300 / 1000 is 0.3). Binary floating point never enters a computation:
// doubles come in and go out only through the two explicit conversions below.
//
// A value is sign x coefficient x 10^exponent. Trailing zeros of the coefficient are significant
// (0.0300 and 0.03 are equal but print differently), and zero carries a sign (-0.0000).

#include <boost/multiprecision/cpp_int.hpp>

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace semir {

// Raised for text that is not a number, for a division by zero and for a result outside the
// representable range (the traps of the default context). It is an invalid-argument failure so that
// callers treat it like any other impossible input; what() is a Korean sentence.
class DecimalError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class Decimal {
public:
    using Coefficient = boost::multiprecision::cpp_int;  // never negative; the sign is separate

    static constexpr int kPrecision = 28;
    static constexpr std::int64_t kEmax = 999999;
    static constexpr std::int64_t kEmin = -999999;

    // Zero, "0".
    Decimal() = default;
    Decimal(const Decimal& other);
    Decimal(Decimal&& other) noexcept = default;
    Decimal& operator=(const Decimal& other);
    Decimal& operator=(Decimal&& other) noexcept = default;
    ~Decimal() = default;
    // An exact whole number (exponent 0).
    explicit Decimal(long long value);

    // Decimal text: optional sign, digits with an optional point, optional exponent ("e"/"E" with an
    // optional sign). Surrounding white space is accepted, as Python accepts it. The value is exact
    // (no rounding to 28 digits, as Decimal("...") in Python). "NaN", "Infinity" and anything that is
    // not a number throw DecimalError("숫자가 아닙니다: '<text>'"); so do underscores and non-ASCII
    // digits, which Python reads. So that no computation ever needs a giant number, a value whose
    // adjusted exponent lies beyond +-(Emax + 56) throws DecimalError("숫자의 범위를 벗어났습니다:
    // '<text>'") and a coefficient of more than 100,000 digits DecimalError("숫자의 자릿수가 너무
    // 많습니다 (최대 100000자리)").
    [[nodiscard]] static Decimal parse(std::string_view text);
    [[nodiscard]] static std::optional<Decimal> try_parse(std::string_view text) noexcept;

    // Through the shortest text that reads back as the same double, written the way Python's repr()
    // writes a float (12.0 -> "12.0", 1e16 -> "1e+16", 0.1 -> "0.1"). NaN and infinities throw.
    [[nodiscard]] static Decimal from_double(double value);
    // The nearest double (correctly rounded), for spreadsheet cells.
    [[nodiscard]] double to_double() const;

    // Python's str(): plain notation when the exponent is <= 0 and the adjusted exponent >= -6,
    // otherwise scientific ("1.234E+8", "1E-7", "0.0300", "-0").
    [[nodiscard]] std::string to_string() const;
    // to_string()'s text appended to `out`, for writers that compose a long text.
    void append_text(std::string& out) const;
    // Always fixed-point, never an exponent ("123400000", "0.0000001"); keeps the sign of zero.
    [[nodiscard]] std::string to_plain_string() const;
    // Python's format(value, ",.Nf") (or ".Nf" without separators): rounded half-even to `decimals`
    // places, for what the screen, the reports and the review opinion show.
    [[nodiscard]] std::string format(int decimals, bool thousands_separators = true) const;

    // Arithmetic: exact where 28 digits suffice, else rounded half-even at the 28th digit.
    // Division by zero, 0/0 and a result beyond Emax throw DecimalError.
    [[nodiscard]] Decimal operator+(const Decimal& other) const;
    [[nodiscard]] Decimal operator-(const Decimal& other) const;
    [[nodiscard]] Decimal operator*(const Decimal& other) const;
    [[nodiscard]] Decimal operator/(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
    Decimal& operator/=(const Decimal& other) { return *this = *this / other; }
    // Python's unary minus and abs(): the operand rounded to the context (a no-op below 29 digits).
    [[nodiscard]] Decimal operator-() const;
    [[nodiscard]] Decimal abs() const;

    // Truncation toward zero so that the last kept digit is at 10^-places: quantize to 1E-places with
    // ROUND_DOWN. 0.03 at 4 -> 0.0300; -0.012345 at 4 -> -0.0123; 1.234567895E+8 at -5 -> 1.234E+8.
    // Throws DecimalError when the result would need more than 28 digits.
    [[nodiscard]] Decimal truncated(int places) const;
    // The largest whole number not greater than the value (toward minus infinity, like a
    // spreadsheet's INT): Python's to_integral_value(rounding=ROUND_FLOOR). -0.825 -> -1.
    [[nodiscard]] Decimal floored() const;

    // Numeric comparison: 0.0300 == 0.03, -0 == 0.
    [[nodiscard]] bool operator==(const Decimal& other) const;
    [[nodiscard]] std::strong_ordering operator<=>(const Decimal& other) const;

    [[nodiscard]] bool is_zero() const { return low_ == 0 && high_ == 0 && !big_; }
    // True for values below zero (not for -0).
    [[nodiscard]] bool is_negative() const { return negative_ && !is_zero(); }
    [[nodiscard]] int signum() const { return is_zero() ? 0 : (negative_ ? -1 : 1); }

    // Representation, for tests and for writers that need the digits.
    [[nodiscard]] bool sign_bit() const { return negative_; }
    [[nodiscard]] Coefficient coefficient() const;
    [[nodiscard]] std::int64_t exponent() const { return exponent_; }
    // Coefficient non-negative, exponent within the bounds any value of ours can take.
    [[nodiscard]] bool valid() const;

private:
    struct Arithmetic;  // the operations' internals, in decimal.cpp
    Decimal(bool negative, Coefficient coefficient, std::int64_t exponent);
    Decimal(bool negative, std::uint64_t high, std::uint64_t low, std::int64_t exponent);

    // The coefficient: below 2^128 (every coefficient of up to 38 digits, so every rounded result)
    // in the two words, without allocation; from 2^128 on in a cpp_int of its own, the words zero.
    std::uint64_t low_ = 0;
    std::uint64_t high_ = 0;
    std::unique_ptr<const Coefficient> big_;
    std::int64_t exponent_ = 0;
    bool negative_ = false;
};

}  // namespace semir
