/*
 * Holds decimal numbers as a sign, an integer coefficient of arbitrary size and a power of ten, so
 * that amounts never pass through binary fractions. Text is parsed exactly, without rounding; the
 * arithmetic operators then build an exact or equivalently rounding intermediate and hand it to
 * Arithmetic::finish, the one place that applies the 28-digit limit and the exponent range.
 * Truncating, flooring and formatting bypass finish and work on the coefficient directly. Problems
 * with input or range surface as DecimalError carrying a message for the user, except in
 * try_parse, which returns an empty optional.
 */
#include "platform/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

namespace semir {
namespace {

using Int = Decimal::Coefficient;

constexpr std::int64_t kPrecision = Decimal::kPrecision;
// Smallest exponent a (subnormal) result can have, and the largest exponent of a full-precision one.
constexpr std::int64_t kEtiny = Decimal::kEmin - kPrecision + 1;
// A 28-digit coefficient at this exponent has its leading digit exactly at kEmax, so finish can
// detect overflow by comparing exponents alone.
constexpr std::int64_t kEtop = Decimal::kEmax - kPrecision + 1;
// Text may name values somewhat outside the range of results (they round or overflow as they would
// in any computation), but not so far outside that a computation could need giant numbers.
constexpr std::int64_t kAdjustedLimit = Decimal::kEmax + 2 * kPrecision;
// Longest coefficient accepted from text: far beyond any amount, short enough that every operation
// on it stays quick.
constexpr std::int64_t kMaxDigits = 100000;

constexpr const char* kDivisionByZero = "0으로 나눌 수 없습니다";
constexpr const char* kOverflow = "계산 결과가 너무 큽니다";
constexpr const char* kTooManyDigits = "자릿수가 너무 많아 계산할 수 없습니다";

// Being noreturn lets the failing cases of the switch in Decimal::parse stand without a break or
// return.
[[noreturn]] void fail(std::string message) { throw DecimalError(std::move(message)); }

// ---- powers of ten, digit counts, rounding ------------------------------------------------------

Int pow10(std::int64_t n) {
    // Built once, on the first call, and only read afterwards; the language makes that
    // initialization safe between threads. It covers 10^0 to 10^79, enough for ordinary 28-digit
    // work.
    static const std::array<Int, 80> table = [] {
        std::array<Int, 80> t;
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
        return t;
    }();
    // The exponent must not be negative: a negative one would pass this test and index outside the
    // table. Callers therefore subtract the smaller exponent from the larger, or negate a shift
    // they know to be negative.
    if (n < static_cast<std::int64_t>(table.size())) return table[static_cast<std::size_t>(n)];
    return boost::multiprecision::pow(Int(10), static_cast<unsigned>(n));
}

// Number of decimal digits; zero has one.
std::int64_t digit_count(const Int& v) {
    // Zero has no highest set bit, so msb cannot be asked about it.
    if (v == 0) return 1;
    // The bit length gives an estimate that the loop below corrects upwards. For 1000 the highest
    // bit is 9, so bits is 10 and the estimate is 9 * 30102 / 100000 + 1 = 3; since 1000 >= 10^3
    // it becomes 4, and 1000 < 10^4 ends the loop.
    const auto bits = static_cast<std::int64_t>(boost::multiprecision::msb(v)) + 1;
    // A lower bound: v >= 2^(bits-1), and 0.30102 < log10(2).
    std::int64_t digits = (bits - 1) * 30102 / 100000 + 1;
    while (v >= pow10(digits)) ++digits;
    return digits;
}

std::string digits_of(const Int& v) { return v.str(); }

// Drops the lowest `drop` digits of `c` (drop >= 1), rounding half to even.
Int round_half_even(const Int& c, std::int64_t drop) {
    // Returning early also avoids building an enormous power of ten when the value lies far below
    // the rounding position.
    if (drop > digit_count(c)) return 0;  // less than a tenth of the last kept unit
    Int q, r;
    const Int divisor = pow10(drop);
    boost::multiprecision::divide_qr(c, divisor, q, r);
    // Doubling the remainder compares it with one half without leaving the integers. Dropping one
    // digit from 25 gives q = 2, r = 5, a tie with q even, so 2 stays; from 35 the tie finds q = 3
    // odd and gives 4. Rounding up may add a digit, as 99 becomes 10, which the caller has to
    // allow for.
    r *= 2;
    if (r > divisor || (r == divisor && boost::multiprecision::bit_test(q, 0))) ++q;
    return q;
}

// Drops the lowest `drop` digits (drop >= 1); `rest_nonzero` tells whether anything non-zero went.
Int drop_digits(const Int& c, std::int64_t drop, bool& rest_nonzero) {
    // Everything goes, so the quotient is zero and the flag depends only on whether there was a
    // value at all; no large divisor is needed.
    if (drop > digit_count(c)) {
        rest_nonzero = c != 0;
        return 0;
    }
    Int q, r;
    boost::multiprecision::divide_qr(c, pow10(drop), q, r);
    rest_nonzero = r != 0;
    return q;
}

// ---- text ---------------------------------------------------------------------------------------

// White space that Python strips around a number (str.isspace), as UTF-8.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

bool is_ascii_space(char c) {
    // Where char is signed, bytes of 0x80 and above would be negative; the cast keeps the range
    // tests meaningful for UTF-8 text.
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= 0x09 && u <= 0x0d) || (u >= 0x1c && u <= 0x1f);
}

// Each pass removes one space, ASCII or multi-byte, and the loop ends with the first pass that
// finds none, so mixed runs are stripped completely. The result is a view into the caller's text
// and lives no longer than that text.
std::string_view strip_spaces(std::string_view s) {
    for (bool again = true; again && !s.empty();) {
        again = false;
        if (is_ascii_space(s.front())) {
            s.remove_prefix(1);
            again = true;
            continue;
        }
        for (std::string_view w : kWideSpaces) {
            // At a short remainder substr simply returns fewer bytes, which cannot equal the
            // longer pattern, so no length check is needed here.
            if (s.substr(0, w.size()) == w) {
                s.remove_prefix(w.size());
                again = true;
                break;
            }
        }
    }
    for (bool again = true; again && !s.empty();) {
        again = false;
        if (is_ascii_space(s.back())) {
            s.remove_suffix(1);
            again = true;
            continue;
        }
        for (std::string_view w : kWideSpaces) {
            // The length is tested first because s.size() - w.size() is unsigned and would wrap
            // around for a text shorter than the pattern.
            if (s.size() >= w.size() && s.substr(s.size() - w.size()) == w) {
                s.remove_suffix(w.size());
                again = true;
                break;
            }
        }
    }
    return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Coefficient from a string of decimal digits, 19 at a time.
Int coefficient_from_digits(std::string_view digits) {
    Int c = 0;
    std::size_t pos = 0;
    // The odd-sized chunk comes first, so that every later one has exactly 19 digits and the
    // multiplier stays constant: 40 digits are read as 2, 19 and 19. Nineteen digits are the most
    // that fit an unsigned 64-bit integer whatever their values. An empty string skips the loop
    // and yields zero.
    std::size_t chunk = digits.size() % 19;
    if (chunk == 0) chunk = 19;
    while (pos < digits.size()) {
        std::uint64_t part = 0;
        for (std::size_t i = 0; i < chunk; ++i) part = part * 10 + static_cast<std::uint64_t>(digits[pos + i] - '0');
        if (pos == 0) {
            c = part;
        } else {
            c *= static_cast<boost::multiprecision::limb_type>(10000000000000000000ULL);
            c += part;
        }
        pos += chunk;
        chunk = 19;
    }
    return c;
}

enum class ParseStatus { ok, not_a_number, out_of_range, too_many_digits };

// Pass a fresh one to parse_number: the sign is written only when the text has one, and a failing
// parse may leave it set. The other fields are filled only near the end, so the contents count
// only when the status is ok.
struct Parsed {
    bool negative = false;
    Int coefficient;
    std::int64_t exponent = 0;
};

// The grammar of a decimal number: [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits].
ParseStatus parse_number(std::string_view text, Parsed& out) {
    const std::string_view s = strip_spaces(text);
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        out.negative = s[i] == '-';
        ++i;
    }
    const std::size_t int_begin = i;
    while (i < n && is_digit(s[i])) ++i;
    const std::size_t int_end = i;
    std::size_t frac_begin = i;
    std::size_t frac_end = i;
    if (i < n && s[i] == '.') {
        frac_begin = ++i;
        while (i < n && is_digit(s[i])) ++i;
        frac_end = i;
    }
    // One side of the point may be empty, so "5." and ".5" are numbers, but a lone ".", a bare
    // sign, an empty text and "e5" are not.
    if (int_end == int_begin && frac_end == frac_begin) return ParseStatus::not_a_number;
    std::int64_t exponent_field = 0;
    bool exponent_huge = false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool exponent_negative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) {
            exponent_negative = s[i] == '-';
            ++i;
        }
        const std::size_t begin = i;
        while (i < n && is_digit(s[i])) ++i;
        if (i == begin) return ParseStatus::not_a_number;
        // Leading zeros are skipped before the length test, so an exponent such as
        // 0000000000000000000005 still counts as 5.
        std::size_t first = begin;
        while (first < i && s[first] == '0') ++first;
        // Up to 18 digits fit a signed 64-bit integer with room for the adjustments below. A
        // longer exponent is only noted here, because trailing garbage must still make the text
        // not_a_number rather than out_of_range.
        if (i - first > 18) {
            exponent_huge = true;
        } else {
            for (std::size_t k = first; k < i; ++k) exponent_field = exponent_field * 10 + (s[k] - '0');
        }
        if (exponent_negative) exponent_field = -exponent_field;
    }
    if (i != n) return ParseStatus::not_a_number;

    std::string digits;
    digits.reserve(int_end - int_begin + frac_end - frac_begin);
    for (std::size_t k = int_begin; k < int_end; ++k) {
        // Zeros before the first significant digit are dropped, across the decimal point too, so
        // they do not count towards kMaxDigits. Trailing zeros stay, since they carry the scale:
        // "1.20" keeps the digits 120. A zero leaves the string empty.
        if (!digits.empty() || s[k] != '0') digits += s[k];
    }
    for (std::size_t k = frac_begin; k < frac_end; ++k) {
        if (!digits.empty() || s[k] != '0') digits += s[k];
    }
    // Checked before the conversion to an integer, whose cost grows faster than the number of
    // digits.
    if (static_cast<std::int64_t>(digits.size()) > kMaxDigits) return ParseStatus::too_many_digits;
    if (exponent_huge) return ParseStatus::out_of_range;
    // Every written fraction digit counts, including dropped zeros: "0.0050" has digits 50 and
    // exponent -4. The exponent of its leading digit is then -4 + 2 - 1 = -3. A zero is treated as
    // one digit, so "0.00" keeps exponent -2.
    out.exponent = exponent_field - static_cast<std::int64_t>(frac_end - frac_begin);
    const std::int64_t adjusted = out.exponent + std::max<std::int64_t>(1, static_cast<std::int64_t>(digits.size())) - 1;
    if (adjusted > kAdjustedLimit || adjusted < -kAdjustedLimit) return ParseStatus::out_of_range;
    out.coefficient = coefficient_from_digits(digits);
    return ParseStatus::ok;
}

// Python's fixed-point layout of sign x digits x 10^exponent, with optional thousands separators.
std::string fixed_point_text(bool negative, const std::string& digits, std::int64_t exponent, bool separators) {
    if (digits == "0" && exponent > 0) exponent = 0;  // a zero with a positive exponent has no fixed form
    const auto len = static_cast<std::int64_t>(digits.size());
    // How many digits stand before the decimal point; zero or less means that the value is below
    // one. Digits 125 with exponent -2 give 1, hence 1.25; digits 5 with exponent -3 give -2,
    // hence two zeros after the point and 0.005.
    const std::int64_t dotplace = exponent + len;
    std::string int_part;
    std::string frac_part;
    if (dotplace < 0) {
        int_part = "0";
        frac_part.assign(static_cast<std::size_t>(-dotplace), '0');
        frac_part += digits;
    } else if (dotplace > len) {
        int_part = digits;
        int_part.append(static_cast<std::size_t>(dotplace - len), '0');
    } else {
        int_part = digits.substr(0, static_cast<std::size_t>(dotplace));
        frac_part = digits.substr(static_cast<std::size_t>(dotplace));
        // Reached when the point falls directly before the first digit, as in 0.25.
        if (int_part.empty()) int_part = "0";
    }
    std::string out;
    out.reserve(int_part.size() + int_part.size() / 3 + frac_part.size() + 3);
    if (negative) out += '-';
    if (separators) {
        // The first group takes one to three digits, never none, so no comma can lead the number:
        // 1234567 has a first group of 1 and becomes 1,234,567.
        const std::size_t lead = int_part.size() % 3 == 0 ? 3 : int_part.size() % 3;
        out.append(int_part, 0, lead);
        for (std::size_t k = lead; k < int_part.size(); k += 3) {
            out += ',';
            out.append(int_part, k, 3);
        }
    } else {
        out += int_part;
    }
    if (!frac_part.empty()) {
        out += '.';
        out += frac_part;
    }
    return out;
}

// "<prefix>: '<text>'", control characters written as Python writes them (a NUL would cut the
// message short, a line break would split it).
std::string quoted_text_message(const char* prefix, std::string_view text) {
    std::string message = prefix;
    message += ": '";
    for (const char c : text) {
        // Unsigned, so that the bytes of Korean or other UTF-8 text are copied through instead of
        // passing for control characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\t') {
            message += "\\t";
        } else if (c == '\n') {
            message += "\\n";
        } else if (c == '\r') {
            message += "\\r";
        } else if (u < 0x20 || u == 0x7f) {
            constexpr const char* hex = "0123456789abcdef";
            message += "\\x";
            message += hex[u >> 4];
            message += hex[u & 15];
        } else {
            message += c;
        }
    }
    message += '\'';
    return message;
}

}  // namespace

// ---- construction and rounding to the context ---------------------------------------------------

struct Decimal::Arithmetic {
    // Brings an exact intermediate result into the context: at most 28 digits, rounded half to even;
    // an exponent not below the subnormal limit; an adjusted exponent not above Emax (else overflow).
    static Decimal finish(bool negative, Int coefficient, std::int64_t exponent) {
        // A zero cannot overflow; its exponent is pulled into range and its sign is kept.
        if (coefficient == 0) return Decimal(negative, std::move(coefficient), std::clamp(exponent, kEtiny, kEmax));
        const std::int64_t digits = digit_count(coefficient);
        // The exponent the value would have if written with exactly 28 digits. A 30-digit
        // coefficient with exponent 0 gives 2, so two digits must go; a 3-digit one gives -25,
        // below its own exponent, and is returned unchanged.
        std::int64_t exponent_min = digits + exponent - kPrecision;
        if (exponent_min > kEtop) fail(kOverflow);
        // Near the lower end of the range the exponent may not fall further, so such a result
        // keeps fewer than 28 digits, possibly none.
        exponent_min = std::max(exponent_min, kEtiny);
        if (exponent >= exponent_min) return Decimal(negative, std::move(coefficient), exponent);
        Int rounded = round_half_even(coefficient, exponent_min - exponent);
        if (rounded == pow10(kPrecision)) {  // 99...9 rounded up to one digit more
            rounded = pow10(kPrecision - 1);
            // The carry moves the leading digit up one place, which can push a value that passed
            // the first test over the limit.
            if (++exponent_min > kEtop) fail(kOverflow);
        }
        return Decimal(negative, std::move(rounded), exponent_min);
    }

    static Decimal add(bool a_negative, const Int& a, std::int64_t a_exponent, bool b_negative, const Int& b,
                       std::int64_t b_exponent) {
        const std::int64_t exponent = std::min(a_exponent, b_exponent);
        const bool a_zero = a == 0;
        const bool b_zero = b == 0;
        // The sum of two zeros is negative only when both are.
        if (a_zero && b_zero) return finish(a_negative && b_negative, Int(0), exponent);
        if (a_zero) {
            // The result takes the smaller exponent, so 0.00 + 5 gives 5.00. The bound of 29 added
            // zeros already exceeds what finish keeps, and prevents a zero with a remote exponent
            // from demanding a gigantic power of ten.
            const std::int64_t e = std::max(exponent, b_exponent - kPrecision - 1);
            return finish(b_negative, b * pow10(b_exponent - e), e);
        }
        if (b_zero) {
            const std::int64_t e = std::max(exponent, a_exponent - kPrecision - 1);
            return finish(a_negative, a * pow10(a_exponent - e), e);
        }
        // The operand with the larger exponent is scaled to the other's. An operand that lies wholly
        // below the rounding position of the result only matters as a nonzero trace there: it is
        // replaced by one unit just below that position, which rounds the same and keeps the numbers
        // small whatever the gap between the exponents.
        const bool a_high = a_exponent >= b_exponent;
        const Int& high = a_high ? a : b;
        const std::int64_t high_exponent = a_high ? a_exponent : b_exponent;
        const bool high_negative = a_high ? a_negative : b_negative;
        // A copy, unlike high, because it may be replaced by the trace below.
        Int low = a_high ? b : a;
        std::int64_t low_exponent = a_high ? b_exponent : a_exponent;
        const bool low_negative = a_high ? b_negative : a_negative;
        // For 1E+50 + 1 this is 50 - 29 = 21. The 1 lies wholly below that, so it becomes 1E+21;
        // the sum is a 30-digit number whose last two digits, 01, are rounded away. The minimum
        // with -1 keeps the trace below the last digit of a high operand that is itself longer
        // than 28 digits.
        const std::int64_t floor_exponent =
            high_exponent + std::min<std::int64_t>(-1, digit_count(high) - kPrecision - 2);
        if (digit_count(low) + low_exponent - 1 < floor_exponent) {
            low = 1;
            low_exponent = floor_exponent;
        }
        // The difference is never negative: the operands were ordered by exponent, and
        // floor_exponent is at least one below high_exponent.
        Int scaled = high * pow10(high_exponent - low_exponent);
        if (high_negative == low_negative) return finish(high_negative, scaled + low, low_exponent);
        const int order = scaled.compare(low);
        // Exact cancellation gives a positive zero with the smaller exponent: 1.20 - 1.2 is 0.00.
        if (order == 0) return finish(false, Int(0), exponent);
        if (order > 0) return finish(high_negative, scaled - low, low_exponent);
        // The larger exponent does not imply the larger value: 1E+1 - 25 scales to 10 against 25,
        // so the result takes the sign of the low operand and is -15.
        return finish(low_negative, low - scaled, low_exponent);
    }

    // Returns -1, 0 or 1 from the exact values, without rounding. Zeros are settled first, which
    // makes both signs of zero equal and keeps them out of the magnitude test.
    static int compare(const Decimal& a, const Decimal& b) {
        const bool a_zero = a.is_zero();
        const bool b_zero = b.is_zero();
        if (a_zero && b_zero) return 0;
        if (a_zero) return b.negative_ ? 1 : -1;
        if (b_zero) return a.negative_ ? -1 : 1;
        if (a.negative_ != b.negative_) return a.negative_ ? -1 : 1;
        const int sign = a.negative_ ? -1 : 1;
        const std::int64_t a_adjusted = a.exponent_ + digit_count(a.coefficient_) - 1;
        const std::int64_t b_adjusted = b.exponent_ + digit_count(b.coefficient_) - 1;
        // Different positions of the leading digit decide at once. Only values of similar size are
        // scaled, so the power of ten is bounded by the difference in digit counts, however
        // extreme the exponents. For 1.20 and 1.2 both positions are 0, and 12 is scaled to 120
        // and found equal.
        if (a_adjusted != b_adjusted) return a_adjusted > b_adjusted ? sign : -sign;
        int order = 0;
        if (a.exponent_ >= b.exponent_) {
            order = Int(a.coefficient_ * pow10(a.exponent_ - b.exponent_)).compare(b.coefficient_);
        } else {
            order = a.coefficient_.compare(Int(b.coefficient_ * pow10(b.exponent_ - a.exponent_)));
        }
        return order == 0 ? 0 : (order > 0 ? sign : -sign);
    }
};

// Stores the parts as given, neither rounding nor checking them; the sign belongs in the flag, so
// the coefficient must not be negative.
Decimal::Decimal(bool negative, Coefficient coefficient, std::int64_t exponent)
    : negative_(negative), coefficient_(std::move(coefficient)), exponent_(exponent) {}

Decimal::Decimal(long long value) : negative_(value < 0), exponent_(0) {
    // Negated as an unsigned number, because the most negative long long has no positive
    // counterpart in its own type.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    coefficient_ = magnitude;
}

// Tests against the limits that parse_number enforces, not the narrower ones of finish, so a
// parsed number of more than 28 digits is valid.
bool Decimal::valid() const {
    if (coefficient_ < 0) return false;
    if (coefficient_ == 0) return exponent_ >= -kAdjustedLimit && exponent_ <= kAdjustedLimit;
    const std::int64_t digits = digit_count(coefficient_);
    const std::int64_t adjusted = exponent_ + digits - 1;
    return digits <= kMaxDigits && adjusted >= -kAdjustedLimit && adjusted <= kAdjustedLimit;
}

// ---- text in and out ----------------------------------------------------------------------------

Decimal Decimal::parse(std::string_view text) {
    Parsed parsed;
    switch (parse_number(text, parsed)) {
        case ParseStatus::ok:
            // All digits of the text are kept here; rounding waits until the value goes through an
            // operation that calls finish.
            return Decimal(parsed.negative, std::move(parsed.coefficient), parsed.exponent);
        case ParseStatus::not_a_number:
            fail(quoted_text_message("숫자가 아닙니다", text));
        case ParseStatus::out_of_range:
            fail(quoted_text_message("숫자의 범위를 벗어났습니다", text));
        case ParseStatus::too_many_digits:
            fail("숫자의 자릿수가 너무 많습니다 (최대 " + std::to_string(kMaxDigits) + "자리)");
    }
    fail(quoted_text_message("숫자가 아닙니다", text));
}

// Accepts exactly what parse accepts, but the caller does not learn why a text was refused.
std::optional<Decimal> Decimal::try_parse(std::string_view text) noexcept {
    try {
        Parsed parsed;
        if (parse_number(text, parsed) != ParseStatus::ok) return std::nullopt;
        return Decimal(parsed.negative, std::move(parsed.coefficient), parsed.exponent);
    } catch (...) {  // only memory exhaustion can reach here
        return std::nullopt;
    }
}

std::string Decimal::to_string() const {
    const std::string digits = digits_of(coefficient_);
    const auto len = static_cast<std::int64_t>(digits.size());
    const std::int64_t left_digits = exponent_ + len;
    // Plain notation is used for exponents up to zero as long as no more than five zeros follow
    // the point; otherwise one digit stands before the point and an exponent is added. So 5 with
    // exponent -6 prints as 0.000005, with exponent -7 as 5E-7, and 123 with exponent 3 as
    // 1.23E+5.
    const std::int64_t dotplace = (exponent_ <= 0 && left_digits > -6) ? left_digits : 1;
    std::string out;
    if (negative_) out += '-';
    if (dotplace <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-dotplace), '0');
        out += digits;
    } else if (dotplace >= len) {
        out += digits;
        out.append(static_cast<std::size_t>(dotplace - len), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(dotplace));
        out += '.';
        out.append(digits, static_cast<std::size_t>(dotplace));
    }
    if (left_digits != dotplace) {
        const std::int64_t shown = left_digits - dotplace;
        out += shown < 0 ? "E-" : "E+";
        out += std::to_string(shown < 0 ? -shown : shown);
    }
    return out;
}

std::string Decimal::to_plain_string() const {
    // Never uses exponent notation, so the length follows the exponent: 1E+1000 becomes 1001
    // digits.
    return fixed_point_text(negative_, digits_of(coefficient_), exponent_, false);
}

std::string Decimal::format(int decimals, bool thousands_separators) const {
    if (decimals < 0) fail("소수 자릿수는 0 이상이어야 합니다: " + std::to_string(decimals));
    const std::int64_t target = -static_cast<std::int64_t>(decimals);
    // Only the sign of a zero survives; its own exponent gives way to the requested decimals.
    if (is_zero()) return fixed_point_text(negative_, "0", target, thousands_separators);
    if (exponent_ >= target) {
        std::string digits = digits_of(coefficient_);
        // Padding reaches the requested scale exactly: 5 with two decimals becomes digits 500 and
        // prints as 5.00.
        digits.append(static_cast<std::size_t>(exponent_ - target), '0');
        return fixed_point_text(negative_, digits, target, thousands_separators);
    }
    // Rounds once, straight from the stored digits and without the 28-digit limit: 2.675 with two
    // decimals is a tie after 267, which is odd, and gives 2.68. The sign stays even when
    // everything rounds away, so -0.001 prints as -0.00.
    return fixed_point_text(negative_, digits_of(round_half_even(coefficient_, target - exponent_)), target,
                            thousands_separators);
}

Decimal Decimal::from_double(double value) {
    if (!std::isfinite(value)) {
        fail(quoted_text_message("숫자가 아닙니다", std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf")));
    }
    // Shortest digits that read back as the same double, as d.ddde±x.
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e_pos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e_pos)) {
        if (c != '.') digits += c;
    }
    std::int64_t point_exponent = 0;  // exponent of the first digit
    const std::string_view exponent_text = text.substr(e_pos + 1);
    // from_chars accepts a leading minus but no plus, so the plus has to be skipped.
    const std::size_t skip = exponent_text.front() == '+' ? 1 : 0;
    std::from_chars(exponent_text.data() + skip, exponent_text.data() + exponent_text.size(), point_exponent);
    std::int64_t exponent = point_exponent - static_cast<std::int64_t>(digits.size()) + 1;
    // Python writes a whole number below 10^16 in fixed notation with ".0".
    if (point_exponent >= -4 && point_exponent < 16 && exponent >= 0) {
        // For 150.0 the text is 1.5e+02, giving digits 15 and exponent 1; two zeros are appended
        // and the exponent becomes -1, which reads 150.0. From 10^16 on the short digits and the
        // positive exponent are kept.
        digits.append(static_cast<std::size_t>(exponent + 1), '0');
        exponent = -1;
    }
    // signbit rather than a comparison with zero, so that -0.0 keeps its sign.
    return Decimal(std::signbit(value), coefficient_from_digits(digits), exponent);
}

double Decimal::to_double() const {
    // Going through text leaves the rounding to the nearest double to from_chars, which also
    // ignores the locale.
    const std::string text = to_string();
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars reports too large and too small alike and leaves value untouched, so the
        // position of the leading digit tells infinity from zero.
        const std::int64_t adjusted = exponent_ + digit_count(coefficient_) - 1;
        value = adjusted > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative_ ? -value : value;
    }
    return value;
}

// ---- arithmetic ---------------------------------------------------------------------------------

Decimal Decimal::operator+(const Decimal& other) const {
    return Arithmetic::add(negative_, coefficient_, exponent_, other.negative_, other.coefficient_, other.exponent_);
}

Decimal Decimal::operator-(const Decimal& other) const {
    // Subtraction is addition with the sign of the second operand flipped; this holds for zeros
    // too, so 0 - 0 is a positive zero.
    return Arithmetic::add(negative_, coefficient_, exponent_, !other.negative_, other.coefficient_, other.exponent_);
}

Decimal Decimal::operator*(const Decimal& other) const {
    const bool negative = negative_ != other.negative_;
    const std::int64_t exponent = exponent_ + other.exponent_;
    if (is_zero() || other.is_zero()) return Arithmetic::finish(negative, Int(0), exponent);
    // The product is exact and rounded only once, and the scales add up: 1.20 * 3 gives 360 with
    // exponent -2, or 3.60.
    return Arithmetic::finish(negative, coefficient_ * other.coefficient_, exponent);
}

Decimal Decimal::operator/(const Decimal& other) const {
    if (other.is_zero()) fail(kDivisionByZero);
    const bool negative = negative_ != other.negative_;
    const std::int64_t ideal_exponent = exponent_ - other.exponent_;
    if (is_zero()) return Arithmetic::finish(negative, Int(0), ideal_exponent);
    // Scale so that the quotient has 29 or 30 digits: one more than kept, so that the last one and
    // the remainder decide the rounding.
    const std::int64_t shift = digit_count(other.coefficient_) - digit_count(coefficient_) + kPrecision + 1;
    // For 1 / 3 the shift is 29: 10^29 / 3 leaves 29 threes with exponent -29, and finish drops
    // the last to keep 28.
    std::int64_t exponent = ideal_exponent - shift;
    Int quotient;
    Int remainder;
    if (shift >= 0) {
        boost::multiprecision::divide_qr(Int(coefficient_ * pow10(shift)), other.coefficient_, quotient, remainder);
    } else {
        // When the dividend is much longer than the divisor the shift is negative, and the divisor
        // is scaled up instead, since pow10 takes no negative exponent.
        boost::multiprecision::divide_qr(coefficient_, Int(other.coefficient_ * pow10(-shift)), quotient,
                                         remainder);
    }
    // A final 5 with a remainder lies above one half, yet finish would see a tie; as 6 it rounds
    // up. Likewise a final 0 would hide that something follows it.
    if (remainder != 0) {
        // Inexact: make the last digit a nonzero non-five, so that it rounds as the true quotient.
        if (quotient % 5 == 0) quotient += 1;
    } else {
        // Exact: come as close to the ideal exponent as the trailing zeros allow.
        while (exponent < ideal_exponent && quotient % 10 == 0) {
            // For 6 / 2 the quotient is 3 followed by 29 zeros; stripping them raises the exponent
            // from -29 to the ideal 0 and gives plain 3.
            quotient /= 10;
            ++exponent;
        }
    }
    return Arithmetic::finish(negative, std::move(quotient), exponent);
}

// More than a sign change: finish rounds an operand that has over 28 digits, as abs does too.
Decimal Decimal::operator-() const {
    // Python gives an unsigned zero for the negation of either zero.
    return Arithmetic::finish(is_zero() ? false : !negative_, coefficient_, exponent_);
}

Decimal Decimal::abs() const { return Arithmetic::finish(false, coefficient_, exponent_); }

Decimal Decimal::truncated(int places) const {
    // The quantum 10^-places must itself be a value of the context.
    const std::int64_t scale_limit = 2 * (kEmax + kPrecision);
    // Widened before the negation, so that the smallest int does not overflow. Negative places cut
    // above the point: -2 gives target 2, and 1234 becomes 12E+2.
    std::int64_t target = -static_cast<std::int64_t>(places);
    if (target < -scale_limit || target > kEmax) fail("자릿수 지정이 범위를 벗어났습니다: " + std::to_string(places));
    target = std::max(target, kEtiny);  // a quantum below the subnormal range rounds to 0E-1000026
    if (is_zero()) return Decimal(negative_, Int(0), target);
    const std::int64_t adjusted = exponent_ + digit_count(coefficient_) - 1;
    // adjusted - target + 1 is the number of digits the result will have: 1234.5 to two places has
    // 3 + 2 + 1 = 6, namely 123450. Refusing more than 28 before scaling means the result needs no
    // rounding by finish.
    if (adjusted > kEmax || adjusted - target + 1 > kPrecision) fail(kTooManyDigits);
    if (exponent_ >= target) return Decimal(negative_, coefficient_ * pow10(exponent_ - target), target);
    bool dropped_nonzero = false;
    // The lost digits are ignored whatever the sign, so the value moves towards zero: -1.29 to one
    // place is -1.2.
    return Decimal(negative_, drop_digits(coefficient_, target - exponent_, dropped_nonzero), target);
}

Decimal Decimal::floored() const {
    // Already whole; it is returned as it is, with its exponent and all its digits.
    if (exponent_ >= 0) return *this;
    if (is_zero()) return Decimal(negative_, Int(0), 0);
    bool dropped_nonzero = false;
    Int whole = drop_digits(coefficient_, -exponent_, dropped_nonzero);
    // Dropping digits moves towards zero, which is upwards for a negative number, so one is added
    // to the magnitude if anything was lost: -1.5 becomes -2 and -0.5 becomes -1, while -2.0 stays
    // -2.
    if (negative_ && dropped_nonzero) whole += 1;
    return Decimal(negative_, std::move(whole), 0);
}

// ---- comparison ---------------------------------------------------------------------------------

bool Decimal::operator==(const Decimal& other) const { return Arithmetic::compare(*this, other) == 0; }

// Orders by value only, in agreement with operator==: 1.0 and 1.00 are equal although to_string
// tells them apart.
std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
    const int order = Arithmetic::compare(*this, other);
    return order < 0 ? std::strong_ordering::less
                     : (order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

}  // namespace semir
