// The earliest adjustment base date, found from published series without any network: each month's
// candidate date, K, the two requirements and the suggestion, checked against the engine run by hand
// with the indices of that date.

#include "calc_engine/adjustment_date_finder.h"

#include "adjustment_date_cases.h"
#include "support/dates.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using semir::CostCategory;
using semir::Date;
using semir::Decimal;
using semir::test::dec;
using semir::test::worked_input;
using semir::test::ymd;

semir::LaborWageEntry wage(int year, const char* half, Date announced, const char* value) {
    semir::LaborWageEntry entry{year, half, announced, {}};
    for (const auto group : semir::CATEGORY_COLUMNS) entry.values.emplace_back(std::string(group), dec(value));
    return entry;
}

// Wages: 200,000 from 2024-01-01, 210,000 from 2024-07-01. D: the given months of 2024, from January.
semir::PublishedIndices published(const std::map<std::string, std::string>& d_months) {
    semir::PublishedIndices data;
    data.wages_fetched = true;
    data.wages = {wage(2024, "상반기", ymd(2024, 1, 1), "200000"), wage(2024, "하반기", ymd(2024, 7, 1), "210000")};
    auto& d = data.producer_prices[CostCategory::D];
    for (const auto& [month, value] : d_months) d.push_back({month, dec(value.c_str())});
    return data;
}

TEST(AdjustmentDateFinder, ListsEachMonthWithItsDateKAndRequirementsAndSuggestsTheEarliestEligible) {
    for (const semir::test::FinderCase& c : semir::test::finder_cases()) {
        SCOPED_TRACE(c.name);
        const semir::IndexAdjustmentInput input = worked_input(c.force_majeure);
        semir::test::expect_search_matches(
            c, input, semir::find_adjustment_dates(input, published(c.d_months), ymd(2024, 12, 31)));
    }
}

TEST(AdjustmentDateFinder, TheBaseIndexIsThatOfThePeriodStartAndApplyingPutsBothIndicesIn) {
    semir::IndexAdjustmentInput input = worked_input();
    input.last_adjustment_date = ymd(2024, 7, 20);  // the previous adjustment starts the period
    const semir::PublishedIndices data =
        published({{"202407", "120"}, {"202408", "121"}, {"202409", "140"}, {"202410", "141"}});
    const semir::AdjustmentDateSearch search = semir::find_adjustment_dates(input, data, ymd(2024, 12, 31));
    EXPECT_EQ(search.period_start, ymd(2024, 7, 20));
    EXPECT_EQ(search.base_indices.at(CostCategory::A), dec("210000"));
    EXPECT_EQ(search.base_indices.at(CostCategory::D), dec("120"));
    ASSERT_EQ(search.months.size(), 4u);     // the last month published is October
    EXPECT_TRUE(search.months[2].rate_met);  // September moves enough, but the 90 days end on 10-18
    EXPECT_FALSE(search.months[2].period_met);
    EXPECT_EQ(search.months[3].date, ymd(2024, 10, 18));
    ASSERT_TRUE(search.suggested);
    EXPECT_EQ(*search.suggested, 3u);

    const semir::IndexAdjustmentInput applied = semir::input_at_candidate(input, search, search.months[3]);
    EXPECT_EQ(applied.adjustment_base_date, ymd(2024, 10, 18));
    EXPECT_EQ(applied.entries[0].base_index, dec("210000"));
    EXPECT_EQ(applied.entries[2].base_index, dec("120"));
    EXPECT_EQ(applied.entries[2].compare_index, dec("141"));
    EXPECT_EQ(applied.entries[1].compare_index, dec("103"));  // B' as entered
    EXPECT_EQ(semir::calc_index_adjustment(applied).adjustment_rate_k, *search.months[3].adjustment_rate_k);
}

// A competitive contract takes its base indices at the bid date, weeks before the contract; the 90
// days and the months searched still start at the contract date. Without the bid date the contract
// date stands in and the notes say so.
TEST(AdjustmentDateFinder, TheBaseIndicesAreTakenAtTheBidDate) {
    semir::IndexAdjustmentInput input = worked_input();
    input.bid_date = ymd(2023, 12, 20);
    semir::PublishedIndices data = published({{"202401", "101"}, {"202402", "102"}});
    data.wages.insert(data.wages.begin(), wage(2023, "하반기", ymd(2023, 9, 1), "190000"));
    data.producer_prices[CostCategory::D].insert(data.producer_prices[CostCategory::D].begin(), {"202312", dec("99")});

    const semir::AdjustmentDateSearch search = semir::find_adjustment_dates(input, data, ymd(2024, 12, 31));
    EXPECT_EQ(search.base_point, ymd(2023, 12, 20));
    EXPECT_EQ(search.period_start, ymd(2024, 1, 15));
    EXPECT_EQ(search.period_end_date, ymd(2024, 4, 14));
    EXPECT_EQ(search.base_indices.at(CostCategory::A), dec("190000"));
    EXPECT_EQ(search.base_indices.at(CostCategory::D), dec("99"));
    ASSERT_EQ(search.months.size(), 2u);
    EXPECT_EQ(search.months[0].date, ymd(2024, 1, 15));
    EXPECT_TRUE(search.notes.empty());

    input.bid_date.reset();
    const semir::AdjustmentDateSearch fallback = semir::find_adjustment_dates(input, data, ymd(2024, 12, 31));
    EXPECT_EQ(fallback.base_point, ymd(2024, 1, 15));
    EXPECT_EQ(fallback.base_indices.at(CostCategory::D), dec("101"));
    ASSERT_EQ(fallback.notes.size(), 1u);
    EXPECT_NE(fallback.notes[0].find("입찰일이 입력되지 않아 계약체결일(2024-01-15)을 기준시점으로"),
              std::string::npos);
}

TEST(AdjustmentDateFinder, WithoutABaseIndexNoMonthComputesAndHeldCategoriesStayAsEntered) {
    // D has nothing for the period start's month: every month lacks D, and the notes say why.
    semir::PublishedIndices data = published({{"202402", "110"}, {"202403", "120"}});
    semir::AdjustmentDateSearch search = semir::find_adjustment_dates(worked_input(), data, ymd(2024, 12, 31));
    ASSERT_EQ(search.months.size(), 3u);
    for (const auto& month : search.months) EXPECT_FALSE(month.adjustment_rate_k);
    ASSERT_FALSE(search.notes.empty());
    EXPECT_EQ(search.notes.back(), "D: 기준시점(2024-01-15)의 지수가 발표되지 않아 어느 달도 계산할 수 없습니다.");

    // Without a key D is held as entered (1 -> 1): only A moves, up to the month of `until`.
    data.producer_prices.clear();
    data.held_as_entered = {CostCategory::D};
    search = semir::find_adjustment_dates(worked_input(), data, ymd(2024, 8, 31));
    EXPECT_EQ(search.looked_up, std::vector<CostCategory>{CostCategory::A});
    ASSERT_EQ(search.months.size(), 8u);
    EXPECT_EQ(search.months[6].date, ymd(2024, 7, 1));
    // 0.3 x 5 % from the wage and 0.1 x 3 % from B'.
    EXPECT_EQ(search.months[6].adjustment_rate_k->to_string(), "0.01800");
    EXPECT_FALSE(search.suggested);
}

}  // namespace
