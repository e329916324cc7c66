// The documented behaviour of semir::Decimal, case by case. The bulk comparison with Python's decimal
// module is in decimal_vectors_test.cpp.
#include "platform/text/decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace semir {
namespace {

// Pins what Decimal returns for chosen inputs, mostly in tables whose operands are written as text
// and parsed by d(). Results are usually compared through to_string() and not by value, because
// equality ignores trailing zeros and the sign of zero, and those are part of the behaviour
// checked here. The cases cover arithmetic rounded to 28 digits, truncation, text forms, parsing,
// the ends of the exponent range, very long coefficients and conversion to and from double. Input
// or results that cannot be represented must end in a DecimalError, often checked down to its
// Korean message.
Decimal d(const char* text) { return Decimal::parse(text); }

struct Case {
    const char* what;
    // A function and not a finished value, so the calculation runs inside the loop, under the
    // trace that names the case.
    std::function<Decimal()> compute;
    const char* expected;  // to_string() of the result
};

// An exact product keeps the decimals of both operands: 400 * 0.0367 has four, hence 14.6800. An
// exact quotient drops zeros it does not need, hence 0.3. At 28 digits a tie goes to the even
// neighbour, so sums ending in 78.5 and 77.5 both become 78. Adding 0.5 to 28 nines carries into a
// 29th digit, which only an exponent can express.
TEST(Decimal, DocumentedResults) {
    // The lowest exponent a result can have is -1000026, which is -999999 less the 27 digits after
    // the first. 1.234E-1000023 is 1234 at exactly that exponent, so its four digits survive; the
    // product of two 1e-999999 lies far below and becomes a zero there. A negative number of
    // places cuts to the left of the point: 123456789.5 truncated to -5 places is 1234 times 10^5.
    const Case cases[] = {
        {"exact product keeps its exponent", [] { return d("400") * d("0.0367"); }, "14.6800"},
        {"exact quotient reduced to the ideal exponent", [] { return d("300") / d("1000"); }, "0.3"},
        {"inexact quotient has 28 digits", [] { return d("1") / d("3"); }, "0.3333333333333333333333333333"},
        {"fluctuation rate (4-3)/3", [] { return (d("4") - d("3")) / d("3"); }, "0.3333333333333333333333333333"},
        {"halfway rounds to even, down", [] { return d("1234567890123456789012345678") + d("0.5"); },
         "1234567890123456789012345678"},
        {"halfway rounds to even, up", [] { return d("1234567890123456789012345677") + d("0.5"); },
         "1234567890123456789012345678"},
        {"carry into a 29th digit", [] { return d("9999999999999999999999999999") + d("0.5"); },
         "1.000000000000000000000000000E+28"},
        {"x + -x is an unsigned zero", [] { return d("1.50") + d("-1.5"); }, "0.00"},
        {"-0 + -0 keeps the sign", [] { return d("-0") + d("-0"); }, "-0"},
        {"negative zero product", [] { return d("-0") * d("5"); }, "-0"},
        {"negation of zero is unsigned", [] { return -d("0"); }, "0"},
        {"negation of negative zero is unsigned", [] { return -d("-0.00"); }, "0.00"},
        {"abs of negative zero", [] { return d("-0").abs(); }, "0"},
        {"negation rounds to 28 digits", [] { return -d("12345678901234567890123456789"); },
         "-1.234567890123456789012345679E+28"},
        {"huge gap: the small operand only rounds", [] { return d("1e999999") + d("1"); },
         "1.000000000000000000000000000E+999999"},
        {"huge gap, far below: rounds to 28 digits", [] { return d("1") - d("1e-999999"); },
         "1.000000000000000000000000000"},
        {"subnormal result keeps what digits fit", [] { return d("1.234e-1000020") / d("1000"); }, "1.234E-1000023"},
        {"underflow to zero", [] { return d("1e-999999") * d("1e-999999"); }, "0E-1000026"},
        {"truncate 0.123456 to 4 places", [] { return d("0.123456").truncated(4); }, "0.1234"},
        {"truncate -0.012345 to 4 places", [] { return d("-0.012345").truncated(4); }, "-0.0123"},
        {"truncate 0.03 to 4 places pads", [] { return d("0.03").truncated(4); }, "0.0300"},
        {"truncate to a multiple of 10^5", [] { return d("1.234567895E+8").truncated(-5); }, "1.234E+8"},
        {"truncate negative to a multiple of 10^5", [] { return d("-1.234567895E+8").truncated(-5); }, "-1.234E+8"},
        {"truncate -0.03675 toward zero", [] { return d("-0.03675").truncated(4); }, "-0.0367"},
        {"truncate a tiny negative keeps the sign", [] { return d("-0.00001").truncated(2); }, "-0.00"},
        {"truncate 28 digits exactly", [] { return d("999999999999999999999999.99999").truncated(4); },
         "999999999999999999999999.9999"},
        {"floor of a negative fraction", [] { return d("-0.825").floored(); }, "-1"},
        {"floor of a positive fraction", [] { return d("2.999").floored(); }, "2"},
        {"floor of a whole number with positive exponent", [] { return d("1.2E+3").floored(); }, "1.2E+3"},
        {"floor of negative zero", [] { return d("-0.00").floored(); }, "-0"},
        {"whole number", [] { return Decimal(-42); }, "-42"},
        {"smallest long long", [] { return Decimal(LLONG_MIN); }, "-9223372036854775808"},
        {"repr of 12.0", [] { return Decimal::from_double(12.0); }, "12.0"},
        {"repr of 1e16", [] { return Decimal::from_double(1e16); }, "1E+16"},
        {"repr of 0.1", [] { return Decimal::from_double(0.1); }, "0.1"},
        {"repr of 1.5e-05", [] { return Decimal::from_double(1.5e-5); }, "0.000015"},
        {"repr of -0.0", [] { return Decimal::from_double(-0.0); }, "-0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decimal result = c.compute();
        EXPECT_EQ(result.to_string(), c.expected);
        EXPECT_TRUE(result.valid());
    }
}

// The item method's whole calculation on the worked example: every step exact but the quotient.
TEST(Decimal, ItemMethodWorkedExample) {
    // 90 * 0.1 is 9.0, and the difference of 5 makes it 14.0.
    const Decimal base_change = (d("90") * ((d("110") - d("100")) / d("100"))) + (d("110") - d("105"));
    EXPECT_EQ(base_change.to_string(), "14.0");
    const Decimal total_change = base_change * (d("1") + d("0.05"));
    // 14.0 * 1.05 is 14.700, and divided by 400 that gives 0.03675.
    const Decimal raw_k = total_change / d("400");
    EXPECT_EQ(raw_k.to_string(), "0.03675");
    // Cut, not rounded: rounding to four places would give 0.0368 and a larger amount.
    const Decimal k = raw_k.truncated(4);
    EXPECT_EQ(k.to_string(), "0.0367");
    const Decimal amount = d("400") * k;
    EXPECT_EQ(amount.to_string(), "14.6800");
    const Decimal deduction = amount * d("0.3");
    // 14.6800 less 4.40400; the result keeps the five decimals of the longer operand.
    EXPECT_EQ((amount - deduction).to_string(), "10.27600");
    // Truncation goes toward zero, so a fall gives the same rate as an equal rise with the sign
    // turned; a floor would give -0.0368.
    EXPECT_EQ((-total_change / d("400")).truncated(4).to_string(), "-0.0367");
}

TEST(Decimal, TextForms) {
    // One value in three forms: to_string() may use an exponent, to_plain_string() writes the
    // zeros out, and format(2) rounds to two places and groups thousands. Ties go to even here as
    // well, so .125 becomes .12 and .135 becomes .14. A negative value that rounds to zero keeps
    // its sign, as -0.001 does.
    struct {
        const char* value;
        const char* str;
        const char* plain;
        const char* two_places;
    } const cases[] = {
        {"1.234E+8", "1.234E+8", "123400000", "123,400,000.00"},
        {"0.0000001", "1E-7", "0.0000001", "0.00"},
        {"0.0300", "0.0300", "0.0300", "0.03"},
        {"-0", "-0", "-0", "-0.00"},
        {"-0.001", "-0.001", "-0.001", "-0.00"},
        {"0E+3", "0E+3", "0", "0.00"},
        {"1234567.125", "1234567.125", "1234567.125", "1,234,567.12"},
        {"1234567.135", "1234567.135", "1234567.135", "1,234,567.14"},
        {"-999.995", "-999.995", "-999.995", "-1,000.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Decimal value = d(c.value);
        EXPECT_EQ(value.to_string(), c.str);
        EXPECT_EQ(value.to_plain_string(), c.plain);
        EXPECT_EQ(value.format(2), c.two_places);
    }
    EXPECT_EQ(d("1234567.5").format(0), "1,234,568");
    // Both halves go to the even 1234568, one from below and one from above. The second argument
    // turns the thousands separators off.
    EXPECT_EQ(d("1234568.5").format(0, false), "1234568");
    EXPECT_THROW((void)d("1").format(-1), DecimalError);
}

TEST(Decimal, ParseAcceptsPythonsNumberTexts) {
    // Leading zeros disappear, but trailing ones are kept because they set the exponent:
    // 00012.3400 becomes 12.3400. Blanks are accepted only around the number, and digits may be
    // missing on one side of the point.
    struct {
        const char* text;
        const char* value;
    } const cases[] = {
        {" 12.5 ", "12.5"},
        {"+.5", "0.5"},
        {"5.", "5"},
        {"-0.0e-0", "-0.0"},
        {"1E5", "1E+5"},
        {"\t-3\n", "-3"},
        {"\u3000"
         "7\u00a0",
         "7"},  // ideographic and no-break space
        {"00012.3400", "12.3400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(d(c.text).to_string(), c.value);
        ASSERT_TRUE(Decimal::try_parse(c.text).has_value());
    }
}

TEST(Decimal, ParseRefusesWhatIsNoNumberWithAKoreanMessage) {
    // There are two messages: one for text that is no number, and one for a number whose exponent
    // is out of range. The second applies even to a zero, whose value would not depend on the
    // exponent.
    struct {
        const char* text;
        const char* message;
    } const cases[] = {
        {"abc", "숫자가 아닙니다: 'abc'"},
        {"NaN", "숫자가 아닙니다: 'NaN'"},
        {"-Infinity", "숫자가 아닙니다: '-Infinity'"},
        {"", "숫자가 아닙니다: ''"},
        {"1,000", "숫자가 아닙니다: '1,000'"},
        {"1\t2\n", "숫자가 아닙니다: '1\\t2\\n'"},  // control characters shown escaped
        {"1_000", "숫자가 아닙니다: '1_000'"},      // Python skips underscores; amounts never carry them
        {"１２３", "숫자가 아닙니다: '１２３'"},    // full-width digits: Python reads them, we do not
        {"1e999999999999", "숫자의 범위를 벗어났습니다: '1e999999999999'"},
        {"0e-99999999999999999999", "숫자의 범위를 벗어났습니다: '0e-99999999999999999999'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)d(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const DecimalError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // try_parse reports both kinds of failure as an empty result, without an exception.
        EXPECT_FALSE(Decimal::try_parse(c.text).has_value());
    }
    EXPECT_THROW((void)Decimal::from_double(std::numeric_limits<double>::quiet_NaN()), DecimalError);
    EXPECT_THROW((void)Decimal::from_double(-std::numeric_limits<double>::infinity()), DecimalError);
}

TEST(Decimal, ErrorsOfTheContext) {
    const auto message_of = [](const std::function<Decimal()>& compute) -> std::string {
        try {
            (void)compute();
        } catch (const DecimalError& error) {
            return error.what();
        }
        // A calculation that unexpectedly succeeds returns this text, so the comparison fails and
        // shows what happened.
        return "no error";
    };
    EXPECT_EQ(message_of([] { return d("1") / d("0"); }), "0으로 나눌 수 없습니다");
    EXPECT_EQ(message_of([] { return d("0") / d("-0.00"); }), "0으로 나눌 수 없습니다");
    EXPECT_EQ(message_of([] { return d("9e999999") * d("10"); }), "계산 결과가 너무 큽니다");
    // With 28 digits, 1e999972 is one unit in the last place of the first operand. The sum carries
    // up to 1E+1000000, past the largest exponent.
    EXPECT_EQ(message_of([] { return d("9.999999999999999999999999999e999999") + d("1e999972"); }),
              "계산 결과가 너무 큽니다");
    // Four decimals on a number with 25 whole digits would need 29 digits, one more than a result
    // can hold.
    EXPECT_EQ(message_of([] { return d("1E+24").truncated(4); }), "자릿수가 너무 많아 계산할 수 없습니다");
    EXPECT_EQ(message_of([] { return d("1").truncated(-1000000); }), "자릿수 지정이 범위를 벗어났습니다: -1000000");
    // A DecimalError is an invalid-argument failure, as every impossible input of the engine.
    EXPECT_THROW((void)(d("1") / d("0")), std::invalid_argument);
}

// Values at the edge of the range either compute or fail with a message; none builds a giant number.
TEST(Decimal, ExtremeValuesComputeOrFailCleanly) {
    const Decimal top = d("1e999999");
    EXPECT_EQ((top * d("0.1")).to_string(), "1E+999998");
    // The zero keeps the exponent of its operands.
    EXPECT_EQ((top - top).to_string(), "0E+999999");
    EXPECT_EQ((top / top).to_string(), "1");
    EXPECT_EQ((d("1") / top).to_string(), "1E-999999");
    EXPECT_THROW((void)(top / d("1e-999999")), DecimalError);
    EXPECT_THROW((void)top.truncated(4), DecimalError);
    EXPECT_EQ(top.floored().to_string(), "1E+999999");
    // A one and 999,999 zeros, written out in full.
    EXPECT_EQ(top.to_plain_string().size(), 1000000u);
    EXPECT_EQ(top.to_double(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(d("-1e-1000026").to_double(), 0.0);
    // The comparison above treats -0.0 and 0.0 as equal, so the sign that survives the underflow
    // needs its own check.
    EXPECT_TRUE(std::signbit(d("-1e-1000026").to_double()));

    const Decimal beyond = d("1e1000000");  // beyond Emax: a value, but no result can hold it
    // Even a change of sign is an operation whose result must fit the range, so it throws although
    // the value itself could be parsed.
    EXPECT_THROW((void)-beyond, DecimalError);
    EXPECT_THROW((void)(beyond + d("1")), DecimalError);
    // A zero cannot overflow: its exponent is brought down to the largest allowed one.
    EXPECT_EQ((beyond * d("0")).to_string(), "0E+999999");
}

// Coefficients longer than 128 bits take the general path; text may carry up to 100,000 digits.
TEST(Decimal, LongCoefficientsStayExact) {
    const std::string ones(2000, '1');
    const Decimal long_value = Decimal::parse(ones);
    EXPECT_TRUE(long_value.valid());
    EXPECT_EQ(long_value.to_string(), ones);
    EXPECT_EQ((long_value - long_value).to_string(), "0");
    EXPECT_EQ((long_value * long_value).to_string(), "1.234567901234567901234567901E+3998");
    // The quotient is a little above 10, so it is inexact and fills 28 digits with zeros; an exact
    // one would be reduced to 10.
    EXPECT_EQ((long_value / Decimal::parse(ones.substr(1))).to_string(), "10.00000000000000000000000000");
    EXPECT_EQ((long_value + d("1e-999999")).to_string(), "1.111111111111111111111111111E+1999");
    EXPECT_EQ((Decimal::parse("0." + ones) + d("1")).to_string(), "1.111111111111111111111111111");
    // floored() is not held to 28 digits: the 2000 digits before the point must come back
    // unchanged.
    EXPECT_EQ(Decimal::parse(ones + ".5").floored(), long_value);
    // Same length and different only in the last digit, so a comparison that rounded first would
    // call them equal.
    EXPECT_LT(long_value, Decimal::parse(ones.substr(1) + "2"));

    const std::string longest(100000, '7');
    // The limit is inclusive: 100,000 digits pass, and one more is refused below.
    EXPECT_TRUE(Decimal::parse(longest).valid());
    EXPECT_TRUE(Decimal::parse("0." + std::string(200000, '0') + "1e200000").valid());  // leading zeros are free
    try {
        (void)Decimal::parse(longest + "7");
        ADD_FAILURE() << "accepted";
    } catch (const DecimalError& error) {
        EXPECT_STREQ(error.what(), "숫자의 자릿수가 너무 많습니다 (최대 100000자리)");
    }
}

TEST(Decimal, ComparisonIsNumeric) {
    EXPECT_EQ(d("0.0300"), d("0.03"));
    EXPECT_EQ(d("-0"), d("0.000"));
    EXPECT_LT(d("-1e-999999"), d("0"));
    // Parsing keeps digits beyond the 28 of a calculated result; rounded to 28, this value would
    // equal 1.
    EXPECT_GT(d("1.0000000000000000000000000000001"), d("1"));
    EXPECT_LT(d("-2"), d("-1.99"));
    EXPECT_TRUE(d("-0").sign_bit());
    // sign_bit() reports the sign that is stored, while is_negative() and signum() go by the
    // value, which is zero here.
    EXPECT_FALSE(d("-0").is_negative());
    EXPECT_EQ(d("-0").signum(), 0);
    EXPECT_EQ(d("-0.5").signum(), -1);
}

TEST(Decimal, DoublesTakeTheShortestTextBackAndForth) {
    // Includes the smallest and the largest positive finite double, where a text with too few
    // digits would read back as another value.
    for (const double value : {0.1, 12.0, 1e16, 1.5e-5, 5e-324, 1.7976931348623157e308, 1.0 / 3.0, -2.5}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Decimal::from_double(value).to_double(), value);
    }
    // The nearest double of a decimal halfway between two doubles goes to the even one.
    EXPECT_EQ(d("9007199254740993").to_double(), 9007199254740992.0);
    // From 2^53 = 9007199254740992 upward, neighbouring doubles are 2 apart. This value lies
    // between the ones ending in 994 and 996, and the even significand belongs to 996, so here the
    // tie goes up where the one before goes down.
    EXPECT_EQ(d("9007199254740995").to_double(), 9007199254740996.0);
}

}  // namespace
}  // namespace semir
