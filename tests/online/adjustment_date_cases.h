#pragma once
// The months of the adjustment-date search that both its tests walk: the finder fed from published
// series in memory, and the whole look-up against loopback servers. A contract of 2024-01-15 whose
// 90 days end on 2024-04-14; A (labour, weight 0.3) moves with the 공사직종 wage, 200,000 from
// 2024-01-01 and 210,000 from 2024-07-01; D (industrial products, weight 0.2) with the months of each
// case; B' (weight 0.1) stays as entered at +3 %.

#include "calc_engine/adjustment_date_finder.h"

#include "support/dates.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace semir::test {

inline Decimal dec(const char* text) { return Decimal::parse(text); }

inline IndexAdjustmentInput worked_input(bool force_majeure = false) {
    IndexAdjustmentInput input;
    input.entries = {{CostCategory::A, dec("300"), dec("1"), dec("1")},
                     {CostCategory::B1, dec("100"), dec("100"), dec("103")},
                     {CostCategory::D, dec("200"), dec("1"), dec("1")}};
    input.net_construction_cost = dec("1000");
    input.applicable_price_base = dec("800");
    input.advance_payment_rate = dec("0.3");
    input.law_mode = LawMode::NATIONAL;
    input.contract_date = ymd(2024, 1, 15);
    input.is_disaster_exception = force_majeure;
    return input;
}

// What "계산하기" gives with the indices typed in by hand for that date (entries as in worked_input).
inline Decimal k_by_hand(const IndexAdjustmentInput& user_input, Date date, const char* wage_then, const char* d_base,
                         const char* d_then) {
    IndexAdjustmentInput input = user_input;
    input.adjustment_base_date = date;
    input.entries[0].base_index = dec("200000");
    input.entries[0].compare_index = dec(wage_then);
    input.entries[2].base_index = dec(d_base);
    input.entries[2].compare_index = dec(d_then);
    return calc_index_adjustment(input).adjustment_rate_k;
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
    std::map<std::string, std::string> d_months;  // "202401" -> index
    std::vector<ExpectedMonth> months;
    std::optional<Date> suggestion;
};

inline const std::vector<FinderCase>& finder_cases() {
    static const std::vector<FinderCase> cases = {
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
        // K first reaches 3 % in a known month after the period has run: June's first day.
        {"rise first met in June",
         false,
         {{"202401", "100"},
          {"202402", "101"},
          {"202403", "102"},
          {"202404", "103"},
          {"202405", "104"},
          {"202406", "115"},
          {"202407", "116"}},
         {{ymd(2024, 1, 15), "100", "200000", false, false},
          {ymd(2024, 2, 1), "101", "200000", false, false},
          {ymd(2024, 3, 1), "102", "200000", false, false},
          {ymd(2024, 4, 14), "103", "200000", false, true},
          {ymd(2024, 5, 1), "104", "200000", false, true},
          {ymd(2024, 6, 1), "115", "200000", true, true},
          {ymd(2024, 7, 1), "116", "210000", true, true}},
         ymd(2024, 6, 1)},
        // A fall through -3 % counts like a rise; it is reached only in June.
        {"fall through -3 %",
         false,
         {{"202401", "100"}, {"202402", "95"}, {"202403", "90"}, {"202404", "88"}, {"202405", "87"}, {"202406", "83"}},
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
         {{"202401", "100"},
          {"202402", "101"},
          {"202403", "101"},
          {"202404", "101"},
          {"202405", "101"},
          {"202406", "101"},
          {"202407", "101"}},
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
    return cases;
}

// Checks every month of `search` and its suggestion against the case, each K against the engine run
// by hand with that month's indices.
inline void expect_search_matches(const FinderCase& c, const IndexAdjustmentInput& input,
                                  const AdjustmentDateSearch& search) {
    EXPECT_EQ(search.period_start, ymd(2024, 1, 15));
    EXPECT_EQ(search.period_end_date, ymd(2024, 4, 14));
    EXPECT_EQ(search.looked_up, (std::vector<CostCategory>{CostCategory::A, CostCategory::D}));
    ASSERT_EQ(search.months.size(), c.months.size());
    for (std::size_t i = 0; i < c.months.size(); ++i) {
        const AdjustmentDateCandidate& month = search.months[i];
        const ExpectedMonth& expected = c.months[i];
        SCOPED_TRACE(format_date(expected.date));
        EXPECT_EQ(month.year, 2024);
        EXPECT_EQ(month.month, i + 1);
        EXPECT_EQ(month.date, expected.date);
        EXPECT_EQ(month.compare_indices.at(CostCategory::A), dec(expected.wage_then));
        if (expected.d_then) {
            ASSERT_TRUE(month.adjustment_rate_k);
            EXPECT_EQ(month.adjustment_rate_k->to_string(),
                      k_by_hand(input, expected.date, expected.wage_then, "100", expected.d_then->c_str()).to_string());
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

}  // namespace semir::test
