// The review workbook of the adjustment-date search, read back part by part: the period, the
// suggestion, the month table with a month that has no data, and the notes. (LibreOffice reads its
// chart in the desktop's test of the window.)

#include "report/adjustment_date_export.h"

#include "support/dates.h"
#include "support/temp_dir.h"
#include "xlsx_read_back.h"

#include <gtest/gtest.h>

namespace {

using semir::CostCategory;
using semir::Decimal;
using semir::test::ymd;

// Builds one month of the search. Without `d` the D index and K stay unset and D is listed as
// missing; `k` is then not parsed, so April can pass an empty string.
semir::AdjustmentDateCandidate month(unsigned number, semir::Date date, std::optional<const char*> d, const char* k,
                                     bool rate_met, bool period_met) {
    semir::AdjustmentDateCandidate candidate;
    candidate.year = 2024;
    candidate.month = number;
    candidate.date = date;
    candidate.compare_indices[CostCategory::A] = Decimal::parse("200000");
    if (d) {
        candidate.compare_indices[CostCategory::D] = Decimal::parse(*d);
        candidate.adjustment_rate_k = Decimal::parse(k);
    } else {
        candidate.missing = {CostCategory::D};
    }
    candidate.rate_met = rate_met;
    candidate.period_met = period_met;
    // A month without D is never eligible, even with both flags set.
    candidate.eligible = d && rate_met && period_met;
    return candidate;
}

TEST(AdjustmentDateReview, HoldsThePeriodTheSuggestionEachMonthAndTheNotes) {
    semir::AdjustmentDateSearch search;
    search.period_start = ymd(2024, 1, 15);
    search.period_end_date = ymd(2024, 4, 14);
    search.fluctuation_rate = Decimal::parse("0.03");
    search.looked_up = {CostCategory::A, CostCategory::D};
    search.months = {month(3, ymd(2024, 3, 1), "120", "0.04300", true, false),
                     month(4, ymd(2024, 4, 14), std::nullopt, "", false, true),
                     month(5, ymd(2024, 5, 1), "125", "0.05300", true, true)};
    // Counts from zero: 2 is the May entry, whose date cell I2 shows.
    search.suggested = 2;
    search.notes = {"D: 참고 문구"};

    const semir::test::TempDir folder("semir-review-book");
    semir::export_adjustment_date_review(search, folder / "review.xlsx");
    const semir::test::XlsxPackage book(folder / "review.xlsx");
    const semir::test::XlsxSheet& sheet = book.sheet("조정기준일 검토");
    EXPECT_EQ(sheet.text("B2"), "2024-01-15");
    EXPECT_EQ(sheet.text("E2"), "2024-04-14");
    EXPECT_EQ(sheet.text("I2"), "2024-05-01");

    // Rows follow the order of `months`: March is row 23, April 24 and May 25.
    EXPECT_EQ(sheet.text("A23"), "2024-03");
    EXPECT_EQ(sheet.number("C23"), 200000);
    EXPECT_EQ(sheet.text("D23"), "");  // C: not looked up
    EXPECT_EQ(sheet.number("E23"), 120);
    EXPECT_EQ(sheet.number("H23"), 0.043);
    EXPECT_EQ(book.format(sheet, "H23").number_format, "0.000%");
    // March's K of 4.3% passes the 3% rate, but `period_met` is false, so the verdict names the
    // period.
    EXPECT_EQ(sheet.text("K23"), "기간 미충족");
    // April has no D: no index, no K (a gap in the chart), never a zero.
    EXPECT_EQ(sheet.text("E24"), "");
    EXPECT_EQ(sheet.text("H24"), "");
    EXPECT_EQ(sheet.text("K24"), "자료 없음");
    EXPECT_EQ(sheet.number("I24"), 0.03);
    EXPECT_EQ(sheet.number("J24"), -0.03);
    EXPECT_EQ(sheet.text("K25"), "충족");
    EXPECT_EQ(sheet.text("A27"), "D: 참고 문구");
}

// With `suggested` left unset, I2 holds a text in place of a date. The table heading stays in row
// 22, directly above where the first month would go.
TEST(AdjustmentDateReview, ASearchWithoutMonthsStillWritesItsHeading) {
    semir::AdjustmentDateSearch search;
    search.period_start = ymd(2024, 1, 15);
    search.period_end_date = ymd(2024, 4, 14);
    search.fluctuation_rate = Decimal::parse("0.03");
    const semir::test::TempDir folder("semir-review-book");
    semir::export_adjustment_date_review(search, folder / "empty.xlsx");
    const semir::test::XlsxPackage book(folder / "empty.xlsx");
    EXPECT_EQ(book.sheet("조정기준일 검토").text("I2"), "아직 없음");
    EXPECT_EQ(book.sheet("조정기준일 검토").text("A22"), "월");
}

}  // namespace
