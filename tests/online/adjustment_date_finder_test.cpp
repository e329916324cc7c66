// The earliest adjustment base date, found from published series without any network: each month's
// candidate date, K, the two requirements and the suggestion, checked against the engine run by hand
// with the indices of that date.

#include "calc_engine/adjustment_date_finder.h"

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
using semir::test::ymd;

Decimal dec(const char* text) { return Decimal::parse(text); }

// N = 1000: A (labour) weighs 0.3 and D (industrial products) 0.2, B' 0.1 stays as entered.
semir::IndexAdjustmentInput worked_input(bool force_majeure = false) {
    semir::IndexAdjustmentInput input;
    input.entries = {{CostCategory::A, dec("300"), dec("1"), dec("1")},
                     {CostCategory::B1, dec("100"), dec("100"), dec("103")},
                     {CostCategory::D, dec("200"), dec("1"), dec("1")}};
    input.net_construction_cost = dec("1000");
    input.applicable_price_base = dec("800");
    input.advance_payment_rate = dec("0.3");
    input.law_mode = semir::LawMode::NATIONAL;
    input.contract_date = ymd(2024, 1, 15);
    input.is_disaster_exception = force_majeure;
    return input;
}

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

// What "계산하기" gives with the indices typed in by hand for that date.
Decimal k_by_hand(const semir::IndexAdjustmentInput& user_input, Date date, const char* wage_then, const char* d_base,
                  const char* d_then) {
    semir::IndexAdjustmentInput input = user_input;
    input.adjustment_base_date = date;
    input.entries[0].base_index = dec("200000");
    input.entries[0].compare_index = dec(wage_then);
    input.entries[2].base_index = dec(d_base);
    input.entries[2].compare_index = dec(d_then);
    return semir::calc_index_adjustment(input).adjustment_rate_k;
}

struct ExpectedMonth {
    Date date;
    std::optional<std::string> d_then;  // absent: D not published that month
    const char* wage_then;
    bool rate_met, period_met;
};

struct FinderCase {
    const char* name;
    bool force_majeure;
    std::map<std::string, std::string> d_months;
    std::vector<ExpectedMonth> months;
    std::optional<Date> suggestion;
};

TEST(AdjustmentDateFinder, ListsEachMonthWithItsDateKAndRequirementsAndSuggestsTheEarliestEligible) {
    const std::vector<FinderCase> cases = {
        // B' alone adds 0.003; D reaches 4 % of its weight in March, before the 90 days (2024-04-14) have
        // run: the 90th day, in the middle of April, is the suggestion.
        {"rise met before the period ends",
         false,
         {{"202401", "100"}, {"202402", "110"}, {"202403", "120"}, {"202404", "120"}, {"202405", "125"}},
         {{ymd(2024, 1, 15), "100", "200000", false, false},
          {ymd(2024, 2, 1), "110", "200000", false, false},
          {ymd(2024, 3, 1), "120", "200000", true, false},
          {ymd(2024, 4, 14), "120", "200000", true, true},
          {ymd(2024, 5, 1), "125", "200000", true, true}},
         ymd(2024, 4, 14)},
        // A fall through -3 % counts like a rise; it is reached only in June.
        {"fall through -3 %",
         false,
         {{"202401", "100"}, {"202402", "95"}, {"202403", "90"}, {"202404", "88"}, {"202405", "87"},
          {"202406", "83"}},
         {{ymd(2024, 1, 15), "100", "200000", false, false},
          {ymd(2024, 2, 1), "95", "200000", false, false},
          {ymd(2024, 3, 1), "90", "200000", false, false},
          {ymd(2024, 4, 14), "88", "200000", false, true},
          {ymd(2024, 5, 1), "87", "200000", false, true},
          {ymd(2024, 6, 1), "83", "200000", true, true}},
         ymd(2024, 6, 1)},
        // Never 3 %: every month listed, none suggested; July's new wage is taken on its day.
        {"never reached",
         false,
         {{"202401", "100"}, {"202402", "101"}, {"202403", "101"}, {"202404", "101"}, {"202405", "101"},
          {"202406", "101"}, {"202407", "101"}},
         {{ymd(2024, 1, 15), "100", "200000", false, false},
          {ymd(2024, 2, 1), "101", "200000", false, false},
          {ymd(2024, 3, 1), "101", "200000", false, false},
          {ymd(2024, 4, 14), "101", "200000", false, true},
          {ymd(2024, 5, 1), "101", "200000", false, true},
          {ymd(2024, 6, 1), "101", "200000", false, true},
          {ymd(2024, 7, 1), "101", "210000", false, true}},
         std::nullopt},
        // Force majeure lifts the period rule: March's first day, and no 90th day in April.
        {"force majeure",
         true,
         {{"202401", "100"}, {"202402", "110"}, {"202403", "120"}, {"202404", "120"}},
         {{ymd(2024, 1, 15), "100", "200000", false, true},
          {ymd(2024, 2, 1), "110", "200000", false, true},
          {ymd(2024, 3, 1), "120", "200000", true, true},
          {ymd(2024, 4, 1), "120", "200000", true, true}},
         ymd(2024, 3, 1)},
        // April is missing from the series: listed without K and skipped, never guessed.
        {"a month missing",
         false,
         {{"202401", "100"}, {"202402", "110"}, {"202403", "120"}, {"202405", "125"}},
         {{ymd(2024, 1, 15), "100", "200000", false, false},
          {ymd(2024, 2, 1), "110", "200000", false, false},
          {ymd(2024, 3, 1), "120", "200000", true, false},
          {ymd(2024, 4, 14), std::nullopt, "200000", false, true},
          {ymd(2024, 5, 1), "125", "200000", true, true}},
         ymd(2024, 5, 1)},
    };
    for (const FinderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const semir::IndexAdjustmentInput input = worked_input(c.force_majeure);
        const semir::AdjustmentDateSearch search =
            semir::find_adjustment_dates(input, published(c.d_months), ymd(2024, 12, 31));
        EXPECT_EQ(search.period_start, ymd(2024, 1, 15));
        EXPECT_EQ(search.period_end_date, ymd(2024, 4, 14));
        EXPECT_EQ(search.looked_up, (std::vector<CostCategory>{CostCategory::A, CostCategory::D}));
        ASSERT_EQ(search.months.size(), c.months.size());
        for (std::size_t i = 0; i < c.months.size(); ++i) {
            const semir::AdjustmentDateCandidate& month = search.months[i];
            const ExpectedMonth& expected = c.months[i];
            SCOPED_TRACE(semir::format_date(expected.date));
            EXPECT_EQ(month.year, 2024);
            EXPECT_EQ(month.month, i + 1);
            EXPECT_EQ(month.date, expected.date);
            EXPECT_EQ(month.compare_indices.at(CostCategory::A), dec(expected.wage_then));
            if (expected.d_then) {
                ASSERT_TRUE(month.adjustment_rate_k);
                EXPECT_EQ(month.adjustment_rate_k->to_string(),
                          k_by_hand(input, expected.date, expected.wage_then, "100", expected.d_then->c_str())
                              .to_string());
                EXPECT_TRUE(month.missing.empty());
            } else {
                EXPECT_FALSE(month.adjustment_rate_k);
                EXPECT_EQ(month.missing, std::vector<CostCategory>{CostCategory::D});
            }
            EXPECT_EQ(month.rate_met, expected.rate_met);
            EXPECT_EQ(month.period_met, expected.period_met);
            EXPECT_EQ(month.eligible, expected.d_then && expected.rate_met && expected.period_met);
        }
        if (c.suggestion) {
            ASSERT_TRUE(search.suggested);
            EXPECT_EQ(search.months[*search.suggested].date, *c.suggestion);
        } else {
            EXPECT_FALSE(search.suggested);
        }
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
    ASSERT_EQ(search.months.size(), 4u);  // the last month published is October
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
