#include "platform/text/decimal.h"

#include "platform/text/decimal_kernels.h"
#include "platform/text/float_digits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

namespace semir {
namespace {

using Int = Decimal::Coefficient;
using decimal_kernels::kPow10;
using decimal_kernels::u128;
using decimal_kernels::u64;
using decimal_kernels::Wide;
namespace kernels = decimal_kernels;

constexpr std::int64_t kPrecision = Decimal::kPrecision;
// Smallest exponent a (subnormal) result can have, and the largest exponent of a full-precision one.
constexpr std::int64_t kEtiny = Decimal::kEmin - kPrecision + 1;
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

[[noreturn]] void fail(const std::string& message) { throw DecimalError(message); }

// ---- cpp_int coefficients: the general path -----------------------------------------------------

static_assert(sizeof(boost::multiprecision::limb_type) == 8, "cpp_int with 64-bit limbs expected");

// The integer as 128 bits, when it fits.
bool small(const Int& v, u128& out) {
    const auto& backend = v.backend();
    const unsigned size = backend.size();
    if (size > 2) return false;
    const auto* limbs = backend.limbs();
    out = size == 2 ? (static_cast<u128>(limbs[1]) << 64) | limbs[0] : limbs[0];
    return true;
}

Int to_int(u128 v) { return Int(v); }

Int pow10(std::int64_t n) {
    static const std::array<Int, 80> table = [] {
        std::array<Int, 80> t;
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
        return t;
    }();
    if (n < static_cast<std::int64_t>(table.size())) return table[static_cast<std::size_t>(n)];
    return boost::multiprecision::pow(Int(10), static_cast<unsigned>(n));
}

// Number of decimal digits; zero has one.
std::int64_t digit_count(const Int& v) {
    u128 fits = 0;
    if (small(v, fits)) return kernels::digit_count(fits);
    const auto bits = static_cast<std::int64_t>(boost::multiprecision::msb(v)) + 1;
    // A lower bound: v >= 2^(bits-1), and 0.30102 < log10(2).
    std::int64_t digits = (bits - 1) * 30102 / 100000 + 1;
    while (v >= pow10(digits)) ++digits;
    return digits;
}

// Drops the lowest `drop` digits of `c` (drop >= 1), rounding half to even.
Int round_half_even(const Int& c, std::int64_t drop) {
    if (drop > digit_count(c)) return 0;  // less than a tenth of the last kept unit
    Int q;
    Int r;
    const Int divisor = pow10(drop);
    boost::multiprecision::divide_qr(c, divisor, q, r);
    r *= 2;
    if (r > divisor || (r == divisor && boost::multiprecision::bit_test(q, 0))) ++q;
    return q;
}

// Drops the lowest `drop` digits (drop >= 1); `rest_nonzero` tells whether anything non-zero went.
Int drop_digits(const Int& c, std::int64_t drop, bool& rest_nonzero) {
    if (drop > digit_count(c)) {
        rest_nonzero = c != 0;
        return 0;
    }
    Int q;
    Int r;
    boost::multiprecision::divide_qr(c, pow10(drop), q, r);
    rest_nonzero = r != 0;
    return q;
}

// 128-bit versions of the two.
u128 round_half_even(u128 c, std::int64_t drop) {
    if (drop > kernels::digit_count(c) || drop > 38) return 0;
    u128 rest = 0;
    u128 q = kernels::divide_pow10(c, static_cast<int>(drop), rest);
    const u128 half = kPow10[static_cast<std::size_t>(drop)] / 2;
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    return q;
}

u128 drop_digits(u128 c, std::int64_t drop, bool& rest_nonzero) {
    if (drop > 38) {
        rest_nonzero = c != 0;
        return 0;
    }
    u128 rest = 0;
    const u128 q = kernels::divide_pow10(c, static_cast<int>(drop), rest);
    rest_nonzero = rest != 0;
    return q;
}

// ---- text ---------------------------------------------------------------------------------------

// White space that Python strips around a number (str.isspace), as UTF-8.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

bool is_ascii_space(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= 0x09 && u <= 0x0d) || (u >= 0x1c && u <= 0x1f);
}

std::string_view strip_spaces(std::string_view s) {
    for (bool again = true; again && !s.empty();) {
        again = false;
        if (is_ascii_space(s.front())) {
            s.remove_prefix(1);
            again = true;
            continue;
        }
        if (static_cast<unsigned char>(s.front()) < 0x80) break;
        for (std::string_view w : kWideSpaces) {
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
        if (static_cast<unsigned char>(s.back()) < 0x80) break;
        for (std::string_view w : kWideSpaces) {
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
    if (digits.size() <= 38) {
        u128 value = 0;
        for (const char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
        return Int(value);
    }
    Int c = 0;
    std::size_t pos = 0;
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

struct Parsed {
    bool negative = false;
    bool is_small = true;  // up to 38 digits: in `small_coefficient`, else in `coefficient`
    u128 small_coefficient = 0;
    Int coefficient;
    std::int64_t exponent = 0;
};

// Nearly every figure of a case is unsigned digits with at most one point, at most 19 of them
// ("4889.278"): read in one pass, to the same value the general grammar below gives.
bool parse_plain_digits(std::string_view text, Parsed& out) {
    if (text.size() > 20) return false;
    std::uint64_t value = 0;
    std::size_t point = text.size();
    std::size_t digits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<unsigned>(c - '0');
            ++digits;
        } else if (c == '.' && point == text.size()) {
            point = i;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 19) return false;
    out.small_coefficient = value;
    out.exponent = point == text.size() ? 0 : -static_cast<std::int64_t>(text.size() - point - 1);
    return true;
}

// The grammar of a decimal number: [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits].
ParseStatus parse_number(std::string_view text, Parsed& out) {
    if (parse_plain_digits(text, out)) return ParseStatus::ok;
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
        std::size_t first = begin;
        while (first < i && s[first] == '0') ++first;
        if (i - first > 18) {
            exponent_huge = true;
        } else {
            for (std::size_t k = first; k < i; ++k) exponent_field = exponent_field * 10 + (s[k] - '0');
        }
        if (exponent_negative) exponent_field = -exponent_field;
    }
    if (i != n) return ParseStatus::not_a_number;

    // Significant digits: those after the leading zeros, of the whole and the fractional part.
    std::size_t first_int = int_begin;
    while (first_int < int_end && s[first_int] == '0') ++first_int;
    std::size_t first_frac = frac_begin;
    if (first_int == int_end) {
        while (first_frac < frac_end && s[first_frac] == '0') ++first_frac;
    }
    const std::size_t significant = (int_end - first_int) + (frac_end - first_frac);
    if (static_cast<std::int64_t>(significant) > kMaxDigits) return ParseStatus::too_many_digits;
    if (exponent_huge) return ParseStatus::out_of_range;
    out.exponent = exponent_field - static_cast<std::int64_t>(frac_end - frac_begin);
    const std::int64_t adjusted = out.exponent + std::max<std::int64_t>(1, static_cast<std::int64_t>(significant)) - 1;
    if (adjusted > kAdjustedLimit || adjusted < -kAdjustedLimit) return ParseStatus::out_of_range;
    if (significant <= 19) {  // nearly every figure: 64-bit arithmetic is enough
        std::uint64_t value = 0;
        for (std::size_t k = first_int; k < int_end; ++k) value = value * 10 + static_cast<unsigned>(s[k] - '0');
        for (std::size_t k = first_frac; k < frac_end; ++k) value = value * 10 + static_cast<unsigned>(s[k] - '0');
        out.small_coefficient = value;
        return ParseStatus::ok;
    }
    if (significant <= 38) {
        u128 value = 0;
        for (std::size_t k = first_int; k < int_end; ++k) value = value * 10 + static_cast<unsigned>(s[k] - '0');
        for (std::size_t k = first_frac; k < frac_end; ++k) value = value * 10 + static_cast<unsigned>(s[k] - '0');
        out.small_coefficient = value;
        return ParseStatus::ok;
    }
    std::string digits(s.substr(first_int, int_end - first_int));
    digits += s.substr(first_frac, frac_end - first_frac);
    out.is_small = false;
    out.coefficient = coefficient_from_digits(digits);
    return ParseStatus::ok;
}

// Python's fixed-point layout of sign x digits x 10^exponent, with optional thousands separators.
std::string fixed_point_text(bool negative, const std::string& digits, std::int64_t exponent, bool separators) {
    if (digits == "0" && exponent > 0) exponent = 0;  // a zero with a positive exponent has no fixed form
    const auto len = static_cast<std::int64_t>(digits.size());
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
        if (int_part.empty()) int_part = "0";
    }
    std::string out;
    out.reserve(int_part.size() + int_part.size() / 3 + frac_part.size() + 3);
    if (negative) out += '-';
    if (separators) {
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

// ---- representation and rounding to the context --------------------------------------------------

struct Decimal::Arithmetic {
    static bool small(const Decimal& d, u128& out) {
        if (d.big_) return false;
        out = (static_cast<u128>(d.high_) << 64) | d.low_;
        return true;
    }

    static Int integer(const Decimal& d) {
        if (d.big_) return *d.big_;
        return to_int((static_cast<u128>(d.high_) << 64) | d.low_);
    }

    static std::int64_t digits(const Decimal& d) {
        if (d.big_) return digit_count(*d.big_);
        return kernels::digit_count((static_cast<u128>(d.high_) << 64) | d.low_);
    }

    static std::string digits_text(const Decimal& d) {
        if (d.big_) return d.big_->str();
        return kernels::to_digits((static_cast<u128>(d.high_) << 64) | d.low_);
    }

    // The digits of the coefficient: in `buffer` when it fits 128 bits, else in `big_digits`.
    static std::string_view digits_view(const Decimal& d, std::array<char, 40>& buffer, std::string& big_digits) {
        if (d.big_) {
            big_digits = d.big_->str();
            return big_digits;
        }
        const char* start = kernels::write_digits((static_cast<u128>(d.high_) << 64) | d.low_, buffer);
        return {start, static_cast<std::size_t>(buffer.data() + buffer.size() - start)};
    }

    static Decimal make(bool negative, u128 coefficient, std::int64_t exponent) {
        return Decimal(negative, static_cast<u64>(coefficient >> 64), static_cast<u64>(coefficient), exponent);
    }

    // Brings an exact intermediate result into the context: at most 28 digits, rounded half to even;
    // an exponent not below the subnormal limit; an adjusted exponent not above Emax (else overflow).
    static Decimal finish(bool negative, const Int& coefficient, std::int64_t exponent) {
        u128 fits = 0;
        if (::semir::small(coefficient, fits)) return finish_small(negative, fits, exponent);
        const std::int64_t digit_total = digit_count(coefficient);
        std::int64_t exponent_min = digit_total + exponent - kPrecision;
        if (exponent_min > kEtop) fail(kOverflow);
        exponent_min = std::max(exponent_min, kEtiny);
        // More than 38 digits: rounding is due (a subnormal value has fewer than 28 digits left).
        Int rounded = round_half_even(coefficient, exponent_min - exponent);
        if (rounded == pow10(kPrecision)) {  // 99...9 rounded up to one digit more
            rounded = pow10(kPrecision - 1);
            if (++exponent_min > kEtop) fail(kOverflow);
        }
        return Decimal(negative, std::move(rounded), exponent_min);
    }

    [[gnu::always_inline]] static Decimal finish_small(bool negative, u128 coefficient, std::int64_t exponent) {
        // The common case, checked inline: at most 28 digits, far from both ends of the range.
        if (coefficient < kPow10[kPrecision] && exponent >= kEtiny && exponent <= kEtop) {
            return make(negative, coefficient, exponent);
        }
        return round_small(negative, coefficient, exponent);
    }

    [[gnu::noinline]] static Decimal round_small(bool negative, u128 coefficient, std::int64_t exponent) {
        if (coefficient == 0) return make(negative, 0, std::clamp(exponent, kEtiny, kEmax));
        const int digit_total = kernels::digit_count(coefficient);
        std::int64_t exponent_min = digit_total + exponent - kPrecision;
        if (exponent_min > kEtop) fail(kOverflow);
        exponent_min = std::max(exponent_min, kEtiny);
        if (exponent >= exponent_min) return make(negative, coefficient, exponent);
        const std::int64_t drop = exponent_min - exponent;
        u128 rounded = 0;  // when more digits go than there are, less than a tenth of a unit is left
        if (drop <= digit_total && drop <= 38) {  // 39 digits all dropped: below 5 x 10^38, a half
            u128 rest = 0;
            rounded = kernels::divide_pow10(coefficient, static_cast<int>(drop), rest);
            const u128 half = kPow10[static_cast<std::size_t>(drop)] / 2;
            if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
        }
        if (rounded == kPow10[kPrecision]) {
            rounded = kPow10[kPrecision - 1];
            if (++exponent_min > kEtop) fail(kOverflow);
        }
        return make(negative, rounded, exponent_min);
    }

    // For products and sums of more than 38 digits: the dropped digits go 19 at a time; only the
    // last (most significant) group is compared with a half, the others only count as nonzero.
    static Decimal finish_wide(bool negative, Wide coefficient, std::int64_t exponent) {
        if (kernels::fits_u128(coefficient)) return finish_small(negative, kernels::low_u128(coefficient), exponent);
        const int digit_total = kernels::digit_count(coefficient);
        std::int64_t exponent_min = digit_total + exponent - kPrecision;
        if (exponent_min > kEtop) fail(kOverflow);
        exponent_min = std::max(exponent_min, kEtiny);
        const std::int64_t drop = exponent_min - exponent;  // at least 11: there are 39 digits or more
        u128 rounded = 0;
        if (drop <= digit_total) {
            bool sticky = false;
            std::int64_t left = drop;
            for (; left > 19; left -= 19) sticky |= kernels::divide_in_place_pow10(coefficient, 19) != 0;
            const u64 rest = kernels::divide_in_place_pow10(coefficient, static_cast<int>(left));
            rounded = kernels::low_u128(coefficient);
            const auto half = static_cast<u64>(kPow10[static_cast<std::size_t>(left)] / 2);
            if (rest > half || (rest == half && (sticky || (rounded & 1) != 0))) ++rounded;
        }
        if (rounded == kPow10[kPrecision]) {
            rounded = kPow10[kPrecision - 1];
            if (++exponent_min > kEtop) fail(kOverflow);
        }
        return make(negative, rounded, exponent_min);
    }

    // ---- addition: Python's algorithm on the exact aligned operands ----

    [[gnu::always_inline]] static Decimal add(const Decimal& a, const Decimal& b, bool b_negative) {
        u128 x = 0;
        u128 y = 0;
        if (small(a, x) && small(b, y)) {
            if (a.exponent_ == b.exponent_) {  // aligned already (zeros included: the rules agree)
                if (a.negative_ == b_negative) {
                    u128 sum = 0;
                    if (!__builtin_add_overflow(x, y, &sum)) return finish_small(a.negative_, sum, a.exponent_);
                } else {
                    if (x == y) return finish_small(false, 0, a.exponent_);
                    return x > y ? finish_small(a.negative_, x - y, a.exponent_)
                                 : finish_small(b_negative, y - x, a.exponent_);
                }
            }
            return add_small(a.negative_, x, a.exponent_, b_negative, y, b.exponent_);
        }
        return add_general(a.negative_, integer(a), a.exponent_, b_negative, integer(b), b.exponent_);
    }

    // The sum on 128/256-bit integers, as long as the operands fit them.
    [[gnu::noinline]] static Decimal add_small(bool a_negative, u128 a, std::int64_t a_exponent, bool b_negative,
                                               u128 b, std::int64_t b_exponent) {
        if (a_exponent == b_exponent && a_negative == b_negative) {  // a sum beyond 128 bits
            Wide wide_sum = kernels::wide(a);
            kernels::add_to(wide_sum, kernels::wide(b));
            return finish_wide(a_negative, wide_sum, a_exponent);
        }
        const std::int64_t exponent = std::min(a_exponent, b_exponent);
        if (a == 0 || b == 0) {
            if (a == 0 && b == 0) return finish_small(a_negative && b_negative, 0, exponent);
            // Python pads the other operand to the zero's exponent, but by no more than 29 digits.
            const bool negative = a == 0 ? b_negative : a_negative;
            const u128 c = a == 0 ? b : a;
            const std::int64_t c_exponent = a == 0 ? b_exponent : a_exponent;
            const std::int64_t e = std::max(exponent, c_exponent - kPrecision - 1);
            const std::int64_t shift = c_exponent - e;
            if (kernels::digit_count(c) + shift > 38) {
                return add_general(a_negative, to_int(a), a_exponent, b_negative, to_int(b), b_exponent);
            }
            return finish_small(negative, c * kPow10[static_cast<std::size_t>(shift)], e);
        }
        const bool a_high = a_exponent > b_exponent;
        const u128 high = a_high ? a : b;
        const std::int64_t high_exponent = a_high ? a_exponent : b_exponent;
        const bool high_negative = a_high ? a_negative : b_negative;
        u128 low = a_high ? b : a;
        std::int64_t low_exponent = a_high ? b_exponent : a_exponent;
        const bool low_negative = a_high ? b_negative : a_negative;
        const int high_digits = kernels::digit_count(high);
        const int low_digits = kernels::digit_count(low);
        const std::int64_t floor_exponent = high_exponent + std::min<std::int64_t>(-1, high_digits - kPrecision - 2);
        if (low_digits + low_exponent - 1 < floor_exponent) {  // see add_general
            low = 1;
            low_exponent = floor_exponent;
        } else if (low_digits > 38) {
            return add_general(a_negative, to_int(a), a_exponent, b_negative, to_int(b), b_exponent);
        }
        const std::int64_t shift = high_exponent - low_exponent;
        if (high_digits + shift <= 38) {
            const u128 scaled = high * kPow10[static_cast<std::size_t>(shift)];
            if (high_negative == low_negative) return finish_small(high_negative, scaled + low, low_exponent);
            if (scaled == low) return finish_small(false, 0, exponent);
            if (scaled > low) return finish_small(high_negative, scaled - low, low_exponent);
            return finish_small(low_negative, low - scaled, low_exponent);
        }
        if (high_digits + shift > 76) {
            return add_general(a_negative, to_int(a), a_exponent, b_negative, to_int(b), b_exponent);
        }
        // More than 38 digits: `scaled` is the larger in magnitude.
        Wide scaled = kernels::scaled(high, static_cast<int>(shift));
        if (high_negative == low_negative) {
            kernels::add_to(scaled, kernels::wide(low));
        } else {
            kernels::subtract_from(scaled, kernels::wide(low));
        }
        return finish_wide(high_negative, scaled, low_exponent);
    }

    static Decimal add_general(bool a_negative, const Int& a, std::int64_t a_exponent, bool b_negative, const Int& b,
                               std::int64_t b_exponent) {
        const std::int64_t exponent = std::min(a_exponent, b_exponent);
        const bool a_zero = a == 0;
        const bool b_zero = b == 0;
        if (a_zero && b_zero) return finish(a_negative && b_negative, Int(0), exponent);
        if (a_zero) {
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
        Int low = a_high ? b : a;
        std::int64_t low_exponent = a_high ? b_exponent : a_exponent;
        const bool low_negative = a_high ? b_negative : a_negative;
        const std::int64_t floor_exponent =
            high_exponent + std::min<std::int64_t>(-1, digit_count(high) - kPrecision - 2);
        if (digit_count(low) + low_exponent - 1 < floor_exponent) {
            low = 1;
            low_exponent = floor_exponent;
        }
        Int scaled = high * pow10(high_exponent - low_exponent);
        if (high_negative == low_negative) return finish(high_negative, scaled + low, low_exponent);
        const int order = scaled.compare(low);
        if (order == 0) return finish(false, Int(0), exponent);
        if (order > 0) return finish(high_negative, scaled - low, low_exponent);
        return finish(low_negative, low - scaled, low_exponent);
    }

    // ---- division ----

    // The quotient on 128/256-bit integers, for a nonzero dividend of up to 38 digits and a divisor
    // of up to 19. The dividend is scaled so that the quotient has exactly 28 digits; the remainder
    // against half the divisor then decides the rounding, and an exact quotient comes as close to the
    // ideal exponent as its trailing zeros allow. This is the quotient Python computes (it divides
    // to 29 or 30 digits and rounds). A quotient in the subnormal range rounds at the range's
    // limit instead and takes the general path.
    static Decimal divide_small(bool negative, u128 a, std::int64_t a_exponent, u128 b, std::int64_t b_exponent) {
        const int a_digits = kernels::digit_count(a);
        const int b_digits = kernels::digit_count(b);
        if (b_digits > 19 || a_digits > 38)
            return divide_general(negative, to_int(a), a_exponent, to_int(b), b_exponent);
        const std::int64_t ideal_exponent = a_exponent - b_exponent;
        int shift = b_digits - a_digits + static_cast<int>(kPrecision);
        // With that shift the quotient has 29 digits when a's leading digits are not below b's.
        const bool leading_not_below = a_digits >= b_digits
                                           ? a >= b * kPow10[static_cast<std::size_t>(a_digits - b_digits)]
                                           : a * kPow10[static_cast<std::size_t>(b_digits - a_digits)] >= b;
        if (leading_not_below) --shift;
        std::int64_t exponent = ideal_exponent - shift;
        if (exponent < kEtiny) return divide_general(negative, to_int(a), a_exponent, to_int(b), b_exponent);
        u128 quotient = 0;
        u64 rest = 0;
        auto divisor = static_cast<u64>(b);
        if (shift < 0) {  // the dividend is 28 or more digits longer: the scaled divisor has at most 11
            divisor = static_cast<u64>(b * kPow10[static_cast<std::size_t>(-shift)]);
            quotient = kernels::divide(a, divisor, rest);
        } else if (a_digits + shift <= 38) {
            quotient = kernels::divide(a * kPow10[static_cast<std::size_t>(shift)], divisor, rest);
        } else {  // a dividend of up to 47 digits
            Wide dividend = kernels::scaled(a, shift);
            rest = kernels::divide_in_place(dividend, divisor);
            quotient = kernels::low_u128(dividend);
        }
        if (rest != 0) {
            const u64 other_part = divisor - rest;  // rest > divisor / 2 exactly when rest > other_part
            if (rest > other_part || (rest == other_part && (quotient & 1) != 0)) {
                if (++quotient == kPow10[kPrecision]) {
                    quotient = kPow10[kPrecision - 1];
                    ++exponent;
                }
            }
        } else {
            // At most 27 trailing zeros: remove 16, 8, 4, 2, 1 as far as they are there.
            for (int step = 16; step > 0 && exponent < ideal_exponent; step /= 2) {
                if (step > ideal_exponent - exponent) continue;
                u128 dropped = 0;
                const u128 reduced = kernels::divide_pow10(quotient, step, dropped);
                if (dropped == 0) {
                    quotient = reduced;
                    exponent += step;
                }
            }
        }
        return finish_small(negative, quotient, exponent);
    }

    // Python's division: the dividend scaled so that the quotient has 29 or 30 digits, one more than
    // kept, so that the last one and the remainder decide the rounding.
    static Decimal divide_general(bool negative, const Int& a, std::int64_t a_exponent, const Int& b,
                                  std::int64_t b_exponent) {
        const std::int64_t ideal_exponent = a_exponent - b_exponent;
        const std::int64_t shift = digit_count(b) - digit_count(a) + kPrecision + 1;
        std::int64_t exponent = ideal_exponent - shift;
        Int quotient;
        Int remainder;
        if (shift >= 0) {
            boost::multiprecision::divide_qr(Int(a * pow10(shift)), b, quotient, remainder);
        } else {
            boost::multiprecision::divide_qr(a, Int(b * pow10(-shift)), quotient, remainder);
        }
        if (remainder != 0) {
            // Inexact: make the last digit a nonzero non-five, so that it rounds as the true quotient.
            if (quotient % 5 == 0) quotient += 1;
        } else {
            // Exact: come as close to the ideal exponent as the trailing zeros allow.
            while (exponent < ideal_exponent && quotient % 10 == 0) {
                quotient /= 10;
                ++exponent;
            }
        }
        return finish(negative, quotient, exponent);
    }

    // ---- comparison ----

    [[gnu::always_inline]] static int compare(const Decimal& a, const Decimal& b) {
        // Same sign and exponent (zeros included): the coefficients decide.
        if (!a.big_ && !b.big_ && a.exponent_ == b.exponent_ && a.negative_ == b.negative_) {
            const u128 x = (static_cast<u128>(a.high_) << 64) | a.low_;
            const u128 y = (static_cast<u128>(b.high_) << 64) | b.low_;
            if (x == y) return 0;
            return (x > y) != a.negative_ ? 1 : -1;
        }
        return compare_general(a, b);
    }

    [[gnu::noinline]] static int compare_general(const Decimal& a, const Decimal& b) {
        const bool a_zero = a.is_zero();
        const bool b_zero = b.is_zero();
        if (a_zero || b_zero) {
            if (a_zero && b_zero) return 0;
            if (a_zero) return b.negative_ ? 1 : -1;
            return a.negative_ ? -1 : 1;
        }
        if (a.negative_ != b.negative_) return a.negative_ ? -1 : 1;
        const int sign = a.negative_ ? -1 : 1;
        u128 x = 0;
        u128 y = 0;
        if (small(a, x) && small(b, y)) {
            if (a.exponent_ == b.exponent_) return x == y ? 0 : (x > y ? sign : -sign);
            const int x_digits = kernels::digit_count(x);
            const int y_digits = kernels::digit_count(y);
            const std::int64_t x_adjusted = a.exponent_ + x_digits - 1;
            const std::int64_t y_adjusted = b.exponent_ + y_digits - 1;
            if (x_adjusted != y_adjusted) return x_adjusted > y_adjusted ? sign : -sign;
            if (x_digits <= 38 && y_digits <= 38) {  // aligned, the longer one's length: still 128 bits
                if (a.exponent_ > b.exponent_) {
                    x *= kPow10[static_cast<std::size_t>(a.exponent_ - b.exponent_)];
                } else {
                    y *= kPow10[static_cast<std::size_t>(b.exponent_ - a.exponent_)];
                }
                return x == y ? 0 : (x > y ? sign : -sign);
            }
        }
        const std::int64_t a_adjusted = a.exponent_ + digits(a) - 1;
        const std::int64_t b_adjusted = b.exponent_ + digits(b) - 1;
        if (a_adjusted != b_adjusted) return a_adjusted > b_adjusted ? sign : -sign;
        const Int a_int = integer(a);
        const Int b_int = integer(b);
        int order = 0;
        if (a.exponent_ >= b.exponent_) {
            order = Int(a_int * pow10(a.exponent_ - b.exponent_)).compare(b_int);
        } else {
            order = a_int.compare(Int(b_int * pow10(b.exponent_ - a.exponent_)));
        }
        return order == 0 ? 0 : (order > 0 ? sign : -sign);
    }
};

// ---- construction -------------------------------------------------------------------------------

Decimal::Decimal(bool negative, Coefficient coefficient, std::int64_t exponent)
    : exponent_(exponent), negative_(negative) {
    u128 fits = 0;
    if (small(coefficient, fits)) {
        low_ = static_cast<u64>(fits);
        high_ = static_cast<u64>(fits >> 64);
    } else {
        big_ = std::make_unique<const Coefficient>(std::move(coefficient));
    }
}

Decimal::Decimal(bool negative, std::uint64_t high, std::uint64_t low, std::int64_t exponent)
    : low_(low), high_(high), exponent_(exponent), negative_(negative) {}

Decimal::Decimal(const Decimal& other)
    : low_(other.low_),
      high_(other.high_),
      big_(other.big_ ? std::make_unique<const Coefficient>(*other.big_) : nullptr),
      exponent_(other.exponent_),
      negative_(other.negative_) {}

Decimal& Decimal::operator=(const Decimal& other) {
    if (this != &other) {
        low_ = other.low_;
        high_ = other.high_;
        big_ = other.big_ ? std::make_unique<const Coefficient>(*other.big_) : nullptr;
        exponent_ = other.exponent_;
        negative_ = other.negative_;
    }
    return *this;
}

Decimal::Decimal(long long value)
    : low_(value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value)),
      exponent_(0),
      negative_(value < 0) {}

Decimal::Coefficient Decimal::coefficient() const { return Arithmetic::integer(*this); }

bool Decimal::valid() const {
    if (big_ && (*big_ < 0 || *big_ <= to_int(~static_cast<u128>(0)))) return false;  // kept in the words
    if (is_zero()) return exponent_ >= -kAdjustedLimit && exponent_ <= kAdjustedLimit;
    const std::int64_t digits = Arithmetic::digits(*this);
    const std::int64_t adjusted = exponent_ + digits - 1;
    return digits <= kMaxDigits && adjusted >= -kAdjustedLimit && adjusted <= kAdjustedLimit;
}

// ---- text in and out ----------------------------------------------------------------------------

Decimal Decimal::parse(std::string_view text) {
    Parsed parsed;
    switch (parse_number(text, parsed)) {
        case ParseStatus::ok:
            if (parsed.is_small) return Arithmetic::make(parsed.negative, parsed.small_coefficient, parsed.exponent);
            return Decimal(parsed.negative, std::move(parsed.coefficient), parsed.exponent);
        case ParseStatus::not_a_number: fail(quoted_text_message("숫자가 아닙니다", text));
        case ParseStatus::out_of_range: fail(quoted_text_message("숫자의 범위를 벗어났습니다", text));
        case ParseStatus::too_many_digits:
            fail("숫자의 자릿수가 너무 많습니다 (최대 " + std::to_string(kMaxDigits) + "자리)");
    }
    fail(quoted_text_message("숫자가 아닙니다", text));
}

std::optional<Decimal> Decimal::try_parse(std::string_view text) noexcept {
    try {
        Parsed parsed;
        if (parse_number(text, parsed) != ParseStatus::ok) return std::nullopt;
        if (parsed.is_small) return Arithmetic::make(parsed.negative, parsed.small_coefficient, parsed.exponent);
        return Decimal(parsed.negative, std::move(parsed.coefficient), parsed.exponent);
    } catch (...) {  // only memory exhaustion can reach here
        return std::nullopt;
    }
}

std::string Decimal::to_string() const {
    std::string out;
    append_text(out);
    return out;
}

// Composed in one piece, in a buffer on the stack whenever the coefficient fits 128 bits (every
// rounded result, and nearly every figure read): a result prints hundreds of thousands of figures,
// and growing the string a character at a time cost more than finding the digits.
void Decimal::append_text(std::string& out) const {
    std::array<char, 40> buffer;
    std::string big_digits;
    const std::string_view digits = Arithmetic::digits_view(*this, buffer, big_digits);
    const auto len = static_cast<std::int64_t>(digits.size());
    const std::int64_t left_digits = exponent_ + len;
    const std::int64_t dotplace = (exponent_ <= 0 && left_digits > -6) ? left_digits : 1;

    std::array<char, 24> exponent_text{};  // "E+5", "E-12"
    std::size_t exponent_length = 0;
    if (left_digits != dotplace) {
        const std::int64_t shown = left_digits - dotplace;
        exponent_text[0] = 'E';
        exponent_text[1] = shown < 0 ? '-' : '+';
        const std::uint64_t magnitude =
            shown < 0 ? 0 - static_cast<std::uint64_t>(shown) : static_cast<std::uint64_t>(shown);
        exponent_length = static_cast<std::size_t>(
            std::to_chars(exponent_text.data() + 2, exponent_text.data() + exponent_text.size(), magnitude).ptr -
            exponent_text.data());
    }
    const std::size_t body = dotplace <= 0     ? static_cast<std::size_t>(2 - dotplace + len)  // 0.000ddd
                             : dotplace >= len ? static_cast<std::size_t>(dotplace)            // ddd000
                                               : static_cast<std::size_t>(len + 1);            // dd.ddd
    const std::size_t size = (negative_ ? 1 : 0) + body + exponent_length;
    const auto compose = [&](char* at) {
        const auto put = [&at](std::string_view piece) {
            std::memcpy(at, piece.data(), piece.size());
            at += piece.size();
        };
        const auto put_zeros = [&at](std::int64_t count) {
            std::memset(at, '0', static_cast<std::size_t>(count));
            at += count;
        };
        if (negative_) *at++ = '-';
        if (dotplace <= 0) {
            put("0.");
            put_zeros(-dotplace);
            put(digits);
        } else if (dotplace >= len) {
            put(digits);
            put_zeros(dotplace - len);
        } else {
            put(digits.substr(0, static_cast<std::size_t>(dotplace)));
            *at++ = '.';
            put(digits.substr(static_cast<std::size_t>(dotplace)));
        }
        put(std::string_view(exponent_text.data(), exponent_length));
    };
    // At most a sign, "0.", five zeros, 39 digits and an exponent of 22 characters.
    std::array<char, 72> text;
    if (size <= text.size()) {
        compose(text.data());
        out.append(text.data(), size);
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + size);
    compose(out.data() + start);
}

std::string Decimal::to_plain_string() const {
    return fixed_point_text(negative_, Arithmetic::digits_text(*this), exponent_, false);
}

std::string Decimal::format(int decimals, bool thousands_separators) const {
    if (decimals < 0) fail("소수 자릿수는 0 이상이어야 합니다: " + std::to_string(decimals));
    const std::int64_t target = -static_cast<std::int64_t>(decimals);
    if (is_zero()) return fixed_point_text(negative_, "0", target, thousands_separators);
    if (exponent_ >= target) {
        std::string digits = Arithmetic::digits_text(*this);
        digits.append(static_cast<std::size_t>(exponent_ - target), '0');
        return fixed_point_text(negative_, digits, target, thousands_separators);
    }
    // Rounded half to even at the last shown place; no limit of 28 digits here.
    const std::int64_t drop = target - exponent_;
    u128 c = 0;
    const std::string digits =
        Arithmetic::small(*this, c) ? kernels::to_digits(round_half_even(c, drop)) : round_half_even(*big_, drop).str();
    return fixed_point_text(negative_, digits, target, thousands_separators);
}

Decimal Decimal::from_double(double value) {
    if (!std::isfinite(value)) {
        fail(quoted_text_message("숫자가 아닙니다", std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf")));
    }
    // A whole number keeps one decimal place, as Python writes it: 12.0.
    if (const std::optional<FixedDigits> fixed = fixed_digits_of(value)) {
        if (fixed->places == 0) return Decimal(std::signbit(value), 0, fixed->digits * 10, -1);
        return Decimal(std::signbit(value), 0, fixed->digits, -fixed->places);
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
    const std::size_t skip = exponent_text.front() == '+' ? 1 : 0;
    std::from_chars(exponent_text.data() + skip, exponent_text.data() + exponent_text.size(), point_exponent);
    std::int64_t exponent = point_exponent - static_cast<std::int64_t>(digits.size()) + 1;
    // Python writes a whole number below 10^16 in fixed notation with ".0".
    if (point_exponent >= -4 && point_exponent < 16 && exponent >= 0) {
        digits.append(static_cast<std::size_t>(exponent + 1), '0');
        exponent = -1;
    }
    return Decimal(std::signbit(value), coefficient_from_digits(digits), exponent);
}

double Decimal::to_double() const {
    // A coefficient of at most 53 bits and a power of ten up to 10^22 are both exact doubles, so one
    // multiplication or division rounds once, to the double nearest the decimal: the same value the
    // text below gives, without composing and parsing a text. Nearly every figure of a workbook
    // (amounts, unit prices, rates of a few places) takes this way.
    static constexpr std::array<double, 23> POWERS{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    u128 coefficient = 0;
    if (Arithmetic::small(*this, coefficient) && coefficient <= (u128{1} << 53) && exponent_ >= -22 &&
        exponent_ <= 22) {
        const auto exact = static_cast<double>(static_cast<std::uint64_t>(coefficient));
        const double power = POWERS[static_cast<std::size_t>(exponent_ < 0 ? -exponent_ : exponent_)];
        const double value = exponent_ < 0 ? exact / power : exact * power;
        return negative_ ? -value : value;
    }
    const std::string text = to_string();
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const std::int64_t adjusted = exponent_ + Arithmetic::digits(*this) - 1;
        value = adjusted > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative_ ? -value : value;
    }
    return value;
}

// ---- arithmetic ---------------------------------------------------------------------------------

Decimal Decimal::operator+(const Decimal& other) const { return Arithmetic::add(*this, other, other.negative_); }

Decimal Decimal::operator-(const Decimal& other) const { return Arithmetic::add(*this, other, !other.negative_); }

Decimal Decimal::operator*(const Decimal& other) const {
    const bool negative = negative_ != other.negative_;
    const std::int64_t exponent = exponent_ + other.exponent_;
    u128 a = 0;
    u128 b = 0;
    if (Arithmetic::small(*this, a) && Arithmetic::small(other, b)) {
        u128 product = 0;
        if (!__builtin_mul_overflow(a, b, &product)) return Arithmetic::finish_small(negative, product, exponent);
        return Arithmetic::finish_wide(negative, kernels::multiply(a, b), exponent);
    }
    if (is_zero() || other.is_zero()) return Arithmetic::finish_small(negative, 0, exponent);
    return Arithmetic::finish(negative, Arithmetic::integer(*this) * Arithmetic::integer(other), exponent);
}

Decimal Decimal::operator/(const Decimal& other) const {
    if (other.is_zero()) fail(kDivisionByZero);
    const bool negative = negative_ != other.negative_;
    if (is_zero()) return Arithmetic::finish_small(negative, 0, exponent_ - other.exponent_);
    u128 a = 0;
    u128 b = 0;
    if (Arithmetic::small(*this, a) && Arithmetic::small(other, b)) {
        return Arithmetic::divide_small(negative, a, exponent_, b, other.exponent_);
    }
    return Arithmetic::divide_general(negative, Arithmetic::integer(*this), exponent_, Arithmetic::integer(other),
                                      other.exponent_);
}

Decimal Decimal::operator-() const {
    // Python gives an unsigned zero for the negation of either zero.
    const bool negative = is_zero() ? false : !negative_;
    u128 c = 0;
    if (Arithmetic::small(*this, c)) return Arithmetic::finish_small(negative, c, exponent_);
    return Arithmetic::finish(negative, *big_, exponent_);
}

Decimal Decimal::abs() const {
    u128 c = 0;
    if (Arithmetic::small(*this, c)) return Arithmetic::finish_small(false, c, exponent_);
    return Arithmetic::finish(false, *big_, exponent_);
}

Decimal Decimal::truncated(int places) const {
    // The quantum 10^-places must itself be a value of the context.
    const std::int64_t scale_limit = 2 * (kEmax + kPrecision);
    std::int64_t target = -static_cast<std::int64_t>(places);
    if (target < -scale_limit || target > kEmax) fail("자릿수 지정이 범위를 벗어났습니다: " + std::to_string(places));
    target = std::max(target, kEtiny);  // a quantum below the subnormal range rounds to 0E-1000026
    if (is_zero()) return Arithmetic::make(negative_, 0, target);
    const std::int64_t adjusted = exponent_ + Arithmetic::digits(*this) - 1;
    if (adjusted > kEmax || adjusted - target + 1 > kPrecision) fail(kTooManyDigits);
    u128 c = 0;
    if (Arithmetic::small(*this, c)) {
        if (exponent_ >= target) {  // padded with zeros to at most 28 digits
            return Arithmetic::make(negative_, c * kPow10[static_cast<std::size_t>(exponent_ - target)], target);
        }
        bool dropped_nonzero = false;
        return Arithmetic::make(negative_, drop_digits(c, target - exponent_, dropped_nonzero), target);
    }
    // A long coefficient keeps at most 28 digits: fewer than it has, so digits are dropped.
    bool dropped_nonzero = false;
    return Decimal(negative_, drop_digits(*big_, target - exponent_, dropped_nonzero), target);
}

Decimal Decimal::floored() const {
    if (exponent_ >= 0) return *this;
    bool dropped_nonzero = false;
    u128 c = 0;
    if (Arithmetic::small(*this, c)) {
        u128 whole = drop_digits(c, -exponent_, dropped_nonzero);
        if (negative_ && dropped_nonzero) ++whole;
        return Arithmetic::make(negative_, whole, 0);
    }
    Int whole = drop_digits(*big_, -exponent_, dropped_nonzero);
    if (negative_ && dropped_nonzero) whole += 1;
    return Decimal(negative_, std::move(whole), 0);
}

// ---- comparison ---------------------------------------------------------------------------------

bool Decimal::operator==(const Decimal& other) const { return Arithmetic::compare(*this, other) == 0; }

std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
    const int order = Arithmetic::compare(*this, other);
    return order < 0 ? std::strong_ordering::less
                     : (order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

}  // namespace semir
