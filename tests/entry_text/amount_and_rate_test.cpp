// The grey readings beside amount and rate entries.

#include "case/typed_text.h"
#include "entry_text/korean_amount.h"
#include "entry_text/typed_number.h"

#include <gtest/gtest.h>

#include <string>

namespace semir {
namespace {

struct ReadingCase {
    std::string amount;
    std::string expected;
};
// How ctest and a failure name the case (otherwise gtest prints the object's bytes).
void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.amount; }

class AmountReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(AmountReading, GroupsAndNamesTheKoreanUnits) {
    EXPECT_EQ(amount_reading(Decimal::parse(GetParam().amount)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountReading,
    ::testing::Values(ReadingCase{"1234567890", "1,234,567,890원 = 12억 3,456만 7,890원"},
                      ReadingCase{"1200000000", "1,200,000,000원 = 12억원"},
                      ReadingCase{"100000001", "100,000,001원 = 1억 1원"},
                      ReadingCase{"7106594", "7,106,594원 = 710만 6,594원"}, ReadingCase{"10000", "10,000원 = 1만원"},
                      ReadingCase{"9999", "9,999원"}, ReadingCase{"0", "0원"}, ReadingCase{"-0", "0원"},
                      ReadingCase{"-25000.5", "-25,000.5원 = -2만 5,000.5원"},
                      ReadingCase{"30000.25", "30,000.25원 = 3만 0.25원"}, ReadingCase{"1E+4", "10,000원 = 1만원"},
                      ReadingCase{"12345678901234567", "12,345,678,901,234,567원 = 1경 2,345조 6,789억 123만 4,567원"},
                      // Too large or too fine to write out: nothing rather than a screenful of digits.
                      ReadingCase{"1E+40", ""}, ReadingCase{"1E-40", ""}));

TEST(TypedRate, ReadingNamesTheFractionAndThePercentage) {
    EXPECT_EQ(rate_reading(*read_typed_rate("30%", {})), "0.3 = 30%");
    EXPECT_EQ(rate_reading(Decimal::parse("0.749")), "0.749 = 74.9%");
    EXPECT_EQ(rate_reading(Decimal::parse("0.30")), "0.3 = 30%");
    EXPECT_EQ(rate_reading(Decimal::parse("3")), "3 = 300%");
    // A far exponent keeps its short form instead of a line of zeros.
    EXPECT_EQ(rate_reading(Decimal::parse("1E-900")), "1E-900 = 1.00E-898%");
}

}  // namespace
}  // namespace semir
