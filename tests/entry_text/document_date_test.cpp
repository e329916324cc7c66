// The date forms of Korean documents, and what stays refused.

#include "support/dates.h"
#include "ui/entry_text/document_date.h"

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

class DocumentDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(DocumentDate, ReadsTheFormsDocumentsUse) {
    EXPECT_EQ(read_document_date(GetParam().text), GetParam().expected) << "'" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DocumentDate,
    ::testing::Values(
        DateCase{"2024-03-15", ymd(2024, 3, 15)}, DateCase{"2024-3-5", ymd(2024, 3, 5)},
        DateCase{"2024.03.15", ymd(2024, 3, 15)}, DateCase{"2024. 3. 15.", ymd(2024, 3, 15)},
        DateCase{"2024.3.15.", ymd(2024, 3, 15)}, DateCase{"2024/03/15", ymd(2024, 3, 15)},
        DateCase{"20240315", ymd(2024, 3, 15)}, DateCase{"  2024.03.15 ", ymd(2024, 3, 15)},
        DateCase{"\xE3\x80\x80" "2024-03-15", ymd(2024, 3, 15)},  // ideographic space of a Korean IME
        DateCase{"2024-02-29", ymd(2024, 2, 29)},
        // Refused: days that do not exist, mixed or foreign separators, blanks where documents have none.
        DateCase{"2024-02-30", std::nullopt}, DateCase{"20230229", std::nullopt},
        DateCase{"20241301", std::nullopt}, DateCase{"2024.03/15", std::nullopt},
        DateCase{"2024-03-15.", std::nullopt}, DateCase{"2024 - 03 - 15", std::nullopt},
        DateCase{"24.03.15", std::nullopt}, DateCase{"2024.003.15", std::nullopt},
        DateCase{"2024315", std::nullopt}, DateCase{"202403150", std::nullopt},
        DateCase{"0000-01-01", std::nullopt}, DateCase{"2024.03.15..", std::nullopt},
        DateCase{"2024년 3월 15일", std::nullopt}, DateCase{"", std::nullopt}));

}  // namespace
}  // namespace semir
