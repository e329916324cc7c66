// The bill of quantities put into a case: the totals where both methods start, categories A and D,
// and one item row per priced item.

#include "case/breakdown_fill.h"

#include <gtest/gtest.h>

namespace {

using namespace semir;

TEST(BreakdownFill, TotalsCategoriesAndRowsGoWhereTheMethodsReadThem) {
    AdjustmentCase adjustment;
    adjustment.index.emplace();
    adjustment.index->entries = {{CostCategory::C, "5", "100", "101"}, {CostCategory::D, "9", "90", "95"}};
    adjustment.index->labor_base_index = "117.3";

    BreakdownParseResult bill;
    bill.grand_total = Decimal::parse("1500000");
    bill.grand_labor_cost = Decimal::parse("600000");
    bill.grand_material_cost = Decimal::parse("7E+5");
    BreakdownLineItem line;
    line.name = "레미콘";
    line.quantity = Decimal::parse("12.0");
    line.total_unit_price = Decimal::parse("85000");
    bill.line_items = {line};
    fill_case_from_breakdown(adjustment, bill);

    ASSERT_TRUE(adjustment.item);
    EXPECT_EQ(adjustment.item->applicable_price_base, "1500000");
    EXPECT_EQ(adjustment.item->rows, (std::vector<ItemRowTexts>{{"레미콘", "12.0", "85000", "85000", "85000"}}));
    const IndexSection& index = *adjustment.index;
    EXPECT_EQ(index.net_construction_cost, "1500000");
    EXPECT_EQ(index.applicable_price_base, "1500000");
    EXPECT_EQ(index.labor_cost_amount, "600000");
    EXPECT_EQ(index.material_cost, "700000");
    EXPECT_EQ(index.labor_base_index, "117.3");  // not the bill's business
    // D keeps its place with the bill's amount and neutral indices; A is new and goes last.
    EXPECT_EQ(index.entries, (std::vector<CategoryTexts>{{CostCategory::C, "5", "100", "101"},
                                                         {CostCategory::D, "700000", "100", "100"},
                                                         {CostCategory::A, "600000", "100", "100"}}));
    EXPECT_FALSE(adjustment.service);
}

// Two sizes of the same material are two lines of the bill and stay two rows, each with the row of
// the sheet it came from, its grade and its unit.
TEST(BreakdownFill, RowsKeepTheBillsRowNumberGradeAndUnit) {
    AdjustmentCase adjustment;
    BreakdownParseResult bill;
    const auto line = [](const char* grade, const char* price, std::size_t sheet_row) {
        BreakdownLineItem item;
        item.name = "철근";
        item.size_grade = grade;
        item.unit = "톤";
        item.quantity = Decimal::parse("2");
        item.total_unit_price = Decimal::parse(price);
        item.sheet_row = sheet_row;
        return item;
    };
    bill.line_items = {line("SD400 D13", "950000", 7), line("SD400 D16", "940000", 9)};
    fill_case_from_breakdown(adjustment, bill);
    ASSERT_TRUE(adjustment.item);
    EXPECT_EQ(adjustment.item->rows,
              (std::vector<ItemRowTexts>{{"철근", "2", "950000", "950000", "950000", "7", "SD400 D13", "톤"},
                                         {"철근", "2", "940000", "940000", "940000", "9", "SD400 D16", "톤"}}));
}

TEST(BreakdownFill, WhatTheBillDoesNotGiveStaysAsItWas) {
    AdjustmentCase adjustment;
    BreakdownParseResult bill;
    bill.grand_labor_cost = Decimal::parse("10");
    fill_case_from_breakdown(adjustment, bill);
    EXPECT_FALSE(adjustment.item);
    ASSERT_TRUE(adjustment.index);
    EXPECT_EQ(adjustment.index->net_construction_cost, "");
    EXPECT_EQ(adjustment.index->entries.size(), 1u);
}

}  // namespace
