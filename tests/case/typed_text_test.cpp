// Typed dates in the forms of Korean documents, and rates typed as percentages.

#include "case/typed_text.h"
#include "support/dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace semir {
namespace {

using test::ymd;

struct DateCase {
    std::string text;
    std::optional<Date> expected;
};
// How ctest and a failure name the case (otherwise gtest prints the object's bytes).
void PrintTo(const DateCase& c, std::ostream* out) { *out << '\'' << c.text << '\''; }

class DocumentDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(DocumentDate, ReadsTheFormsDocumentsUse) {
    EXPECT_EQ(read_typed_date(GetParam().text).date, GetParam().expected) << "'" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DocumentDate,
    ::testing::Values(DateCase{"2024-03-15", ymd(2024, 3, 15)}, DateCase{"2024-3-5", ymd(2024, 3, 5)},
                      DateCase{"2024.03.15", ymd(2024, 3, 15)}, DateCase{"2024. 3. 15.", ymd(2024, 3, 15)},
                      DateCase{"2024.3.15.", ymd(2024, 3, 15)}, DateCase{"2024/03/15", ymd(2024, 3, 15)},
                      DateCase{"20240315", ymd(2024, 3, 15)}, DateCase{"  2024.03.15 ", ymd(2024, 3, 15)},
                      DateCase{"\xE3\x80\x80"
                               "2024-03-15",
                               ymd(2024, 3, 15)},  // ideographic space of a Korean IME
                      DateCase{"2024-02-29", ymd(2024, 2, 29)},
                      // Refused: days that do not exist, mixed or foreign separators, blanks where documents have none.
                      DateCase{"2024-02-30", std::nullopt}, DateCase{"20230229", std::nullopt},
                      DateCase{"20241301", std::nullopt}, DateCase{"2024.03/15", std::nullopt},
                      DateCase{"2024-03-15.", std::nullopt}, DateCase{"2024 - 03 - 15", std::nullopt},
                      DateCase{"24.03.15", std::nullopt}, DateCase{"2024.003.15", std::nullopt},
                      DateCase{"2024315", std::nullopt}, DateCase{"202403150", std::nullopt},
                      DateCase{"0000-01-01", std::nullopt}, DateCase{"2024.03.15..", std::nullopt},
                      DateCase{"2024년 3월 15일", std::nullopt}, DateCase{"", std::nullopt}));

TEST(TypedDate, TellsAMissingDayFromAMalformedText) {
    EXPECT_EQ(read_typed_date("  ").shape, TypedDate::Shape::EMPTY);
    EXPECT_EQ(read_typed_date("2024.02.30").shape, TypedDate::Shape::NO_SUCH_DAY);
    EXPECT_EQ(read_typed_date("20230229").shape, TypedDate::Shape::NO_SUCH_DAY);
    EXPECT_EQ(read_typed_date("2024.02/03").shape, TypedDate::Shape::MALFORMED);
}

TEST(TypedRate, APercentSignDividesByAHundredExactly) {
    const struct {
        const char* text;
        const char* expected;  // nullptr: not a rate
    } cases[] = {
        {"0.3", "0.3"},   {"30%", "0.3"}, {" 30 % ", "0.3"}, {"2.5%", "0.025"}, {"74.9%", "0.749"}, {"1,000%", "10"},
        {"-5%", "-0.05"}, {"%", nullptr}, {"30%%", nullptr}, {"%30", nullptr},  {"", nullptr},      {"삼십%", nullptr},
    };
    for (const auto& c : cases) {
        const auto rate = read_typed_rate(c.text, {});
        if (c.expected == nullptr) {
            EXPECT_FALSE(rate.has_value()) << c.text;
        } else {
            ASSERT_TRUE(rate.has_value()) << c.text;
            EXPECT_EQ(*rate, Decimal::parse(c.expected)) << c.text;
        }
    }
}

// A number taken without a cleaned copy must be exactly the text the cleaning gives, or be left to it.
TEST(TypedNumber, ACleanTextIsWhatTheCleaningGives) {
    const struct {
        const char* text;
        bool clean;
    } cases[] = {
        {"4889.278", true},
        {"-91086.3", true},
        {"1E+5", true},
        {"abc", true},  // not a number, but nothing to clean: the parser says so
        {"1,234", false},
        {" 12", false},
        {"12\t", false},
        {"12\x1F", false},  // a separator the Unicode trimming drops
        {"\xC2\xA0"
         "12",
         false},                    // no-break space
        {"12\xE3\x80\x80", false},  // ideographic space
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_clean_number_text(c.text), c.clean) << c.text;
        EXPECT_EQ(cleaned_number_text(c.text, "7") == c.text, c.clean) << c.text;
    }
}

// Amounts as contracts and people write them, to the exact won; what reads two ways or is no amount
// is refused rather than guessed.
TEST(TypedAmount, KoreanUnitsReadToTheExactDecimal) {
    const struct {
        const char* text;
        const char* expected;  // nullptr: refused
    } cases[] = {
        // Plain numbers read as before, separators or not.
        {"3850000000", "3850000000"},
        {"3,850,000,000", "3850000000"},
        {" 1234.5 ", "1234.5"},
        {"-25,000", "-25000"},
        // Written out in units of four digits.
        {"38억 5,000만", "3850000000"},
        {"1억 2,000만", "120000000"},
        {"1억2000만원", "120000000"},
        {"12억", "1200000000"},
        {"3,500만원", "35000000"},
        {"1.2억", "120000000"},
        {"12,000만", "120000000"},  // the first group may hold more than four digits
        {"1조 2억 3", "1000200000003"},
        {"2억 500원", "200000500"},
        {"1억 2.5만", "100025000"},
        {"3500원", "3500"},
        {"0.00012345억", "12345"},
        {"1.50억", "150000000"},
        {"-1억", "-100000000"},
        {"\xE3\x80\x80"
         "5만 원",
         "50000"},  // an IME's ideographic space, a blank before 원
        // Refused: a unit twice or upwards, a unit alone, malformed digits, fractions of a won.
        {"1억억", nullptr},
        {"1만 2억", nullptr},
        {"만", nullptr},
        {"억원", nullptr},
        {"원", nullptr},
        {"1.2.3억", nullptr},
        {"1,,000만", nullptr},
        {"1억 12,000만", nullptr},  // 1억 2,000만 or 2억 2,000만?
        {"1.2억 3,000만", nullptr},
        {"1.234567891억", nullptr},
        {"1억 500.5원", nullptr},
        {"5천만", nullptr},
        {"약 1억", nullptr},
        {"1억 원정", nullptr},
    };
    for (const auto& c : cases) {
        const auto amount = read_typed_amount(c.text, {});
        if (c.expected == nullptr) {
            EXPECT_FALSE(amount.has_value()) << c.text << " read as " << amount->to_plain_string();
        } else {
            ASSERT_TRUE(amount.has_value()) << c.text;
            EXPECT_EQ(amount->to_plain_string(), c.expected) << c.text;
        }
    }
}

}  // namespace
}  // namespace semir
