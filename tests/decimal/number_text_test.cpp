// The texts of figures: what the screen, the workbooks and the review opinion all show.

#include "platform/text/number_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace semir {
namespace {

Decimal d(const char* text) { return Decimal::parse(text); }

struct AmountCase {
    const char* value;
    const char* text;
    const char* cell_format;
};

class AmountText : public ::testing::TestWithParam<AmountCase> {};

// An amount reads as the engine holds it: the item example's 14.6800 − 4.40400 = 10.27600 reads
// 14.68 − 4.404 = 10.276, never 15 − 4 = 10; and the cell's format shows the same digits.
TEST_P(AmountText, ShowsTheHeldDecimalsAndTheCellFormatShowsThemToo) {
    EXPECT_EQ(amount_text(d(GetParam().value)), GetParam().text);
    EXPECT_EQ(amount_cell_format(d(GetParam().value)), GetParam().cell_format);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountText,
    ::testing::Values(AmountCase{"7106594", "7,106,594", "#,##0"}, AmountCase{"14.6800", "14.68", "#,##0.00"},
                      AmountCase{"4.40400", "4.404", "#,##0.000"}, AmountCase{"10.27600", "10.276", "#,##0.000"},
                      AmountCase{"-14.68", "-14.68", "#,##0.00"}, AmountCase{"9.0", "9", "#,##0"},
                      AmountCase{"1339.1", "1,339.1", "#,##0.0"}, AmountCase{"-0.000", "0", "#,##0"},
                      AmountCase{"0", "0", "#,##0"}, AmountCase{"1.2E+3", "1,200", "#,##0"},
                      // A change of a × (c − b) / b may repeat for ever: six places at most.
                      AmountCase{"966.6666666666666666666666667", "966.666667", "#,##0.000000"},
                      AmountCase{"-0.0000005", "-0.000001", "#,##0.000000"},
                      // Beyond the 15 digits of a cell the last shown digit is rounded half away.
                      AmountCase{"1234567890123.4565", "1,234,567,890,123.46", "#,##0.00"},
                      AmountCase{"1234567890123456789012345678901234567890",
                                 "1,234,567,890,123,456,789,012,345,678,901,234,567,890", "#,##0"}),
    [](const ::testing::TestParamInfo<AmountCase>& case_info) {
        std::string name = case_info.param.value;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name.size() > 30 ? name.substr(0, 30) : name;
    });

TEST(NumberText, WonFollowsTheAmount) { EXPECT_EQ(won_text(d("79351519.6000")), "79,351,519.6원"); }

// The service request form cuts the adjustment amount and the deduction to whole won toward zero.
TEST(NumberText, ServiceFormWonCutsTowardZero) {
    EXPECT_EQ(amount_text(service_form_won(d("79351519.6000"))), "79,351,519");
    EXPECT_EQ(amount_text(service_form_won(d("15870303.92"))), "15,870,303");
    EXPECT_EQ(amount_text(service_form_won(d("-1234.9"))), "-1,234");
    EXPECT_EQ(amount_text(service_form_won(d("-0.9"))), "0");
}

// K is cut by the statute before it is shown; its percentage shows every place that is kept.
TEST(NumberText, RateKShowsEveryKeptPlace) {
    EXPECT_EQ(rate_k_text(d("0.0367"), 4), "3.67%");
    EXPECT_EQ(rate_k_text(d("0.02274"), 5), "2.274%");
    EXPECT_EQ(rate_k_text(d("0.03455"), 5), "3.455%");
    EXPECT_EQ(rate_k_text(d("-0.0367"), 4), "-3.67%");
    EXPECT_EQ(rate_k_cell_format(4), "0.00%");
    EXPECT_EQ(rate_k_cell_format(5), "0.000%");
}

// Display rounding is that of a spreadsheet's number format, so a tie reads the same in a cell.
TEST(NumberText, RoundsHalfAwayFromZeroLikeACellFormat) {
    EXPECT_EQ(percent_text(d("0.03665"), 2), "3.67%");
    EXPECT_EQ(percent_text(d("-0.03665"), 2), "-3.67%");
    EXPECT_EQ(percent_text(d("0.3333333333333333333333333333"), 2), "33.33%");
    EXPECT_EQ(percent_text(d("0.749"), 1), "74.9%");
    EXPECT_EQ(percent_text(d("0.1"), 0), "10%");
    EXPECT_EQ(percent_text(d("-0.00001"), 2), "0.00%");
    EXPECT_EQ(fixed_text(d("0.479675"), 5), "0.47968");
    EXPECT_EQ(fixed_text(d("1.0336363636363636363636363636"), 4), "1.0336");
    EXPECT_EQ(percent_cell_format(0), "0%");
    EXPECT_EQ(fixed_cell_format(5), "0.00000");
}

std::vector<std::string> texts(const std::vector<Decimal>& values, int places) {
    std::vector<std::string> out;
    for (const Decimal& value : values) out.push_back(fixed_text(value, places));
    return out;
}

// The index method's worked case: rounded one by one, the coefficients add up to 1.02275 where K is
// 0.02274, and the weights to 1.00001; apportioned, they add up to what the engine holds.
TEST(NumberText, ApportionedColumnsAddUpToTheirTotal) {
    const std::vector<Decimal> coefficients{d("0.315"), d("0.2067272727272727272727272727"), d("0.0117495"),
                                            d("0.00959175"), d("0.479675")};
    EXPECT_EQ(texts(apportioned(coefficients, 5, d("1.02274")), 5),
              (std::vector<std::string>{"0.31500", "0.20673", "0.01175", "0.00959", "0.47967"}));

    const std::vector<Decimal> weights{d("0.3"), d("0.2"), d("0.01119"), d("0.009135"), d("0.479675")};
    EXPECT_EQ(texts(apportioned(weights, 5, d("1")), 5),
              (std::vector<std::string>{"0.30000", "0.20000", "0.01119", "0.00914", "0.47967"}));

    // Negative values floor away from zero first; the sum is still reached.
    const std::vector<Decimal> falls{d("-0.123456"), d("1.123456")};
    EXPECT_EQ(texts(apportioned(falls, 3, d("1")), 3), (std::vector<std::string>{"-0.123", "1.123"}));

    // A total that one unit per value cannot reach leaves each value rounded by itself.
    EXPECT_EQ(texts(apportioned(weights, 5, d("2")), 5),
              (std::vector<std::string>{"0.30000", "0.20000", "0.01119", "0.00914", "0.47968"}));
}

}  // namespace
}  // namespace semir
