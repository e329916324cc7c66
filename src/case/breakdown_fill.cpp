/*
 * Carries the totals and priced lines read from a bill into the item and index sections of a case.
 * The sections needed are created first, and each later block then writes only what its own figure
 * supplies. Those blocks dereference the sections unchecked, so the two creation conditions must
 * cover every block that writes to them.
 */
#include "case/breakdown_fill.h"

#include <algorithm>
#include <string>

namespace semir {
namespace {

// Replaces the entry of the category in its place, or appends it.
void put_entry(IndexSection& index, CostCategory category, const Decimal& amount) {
    // Built whole, so replacing an entry also resets its two indices to 100.
    const CategoryTexts entry{category, amount.to_plain_string(), std::string(NEUTRAL_INDEX_TEXT),
                              std::string(NEUTRAL_INDEX_TEXT)};
    // Matching on the category keeps it to one entry; the case file reader refuses a category
    // given twice.
    const auto stored = std::find_if(index.entries.begin(), index.entries.end(),
                                     [&](const CategoryTexts& e) { return e.category == category; });
    if (stored != index.entries.end()) {
        *stored = entry;
    } else {
        index.entries.push_back(entry);
    }
}

}  // namespace

void fill_case_from_breakdown(AdjustmentCase& adjustment, const BreakdownParseResult& bill) {
    // The grand total counts for both sections because it is written to both; a bill with only a
    // labour total creates just the index section.
    const bool fills_item = bill.grand_total || !bill.line_items.empty();
    const bool fills_index = bill.grand_total || bill.grand_labor_cost || bill.grand_material_cost;
    if (fills_item && !adjustment.item) adjustment.item.emplace();
    if (fills_index && !adjustment.index) adjustment.index.emplace();

    if (bill.grand_total) {
        const std::string total = bill.grand_total->to_plain_string();
        adjustment.index->net_construction_cost = total;
        adjustment.index->applicable_price_base = total;
        adjustment.item->applicable_price_base = total;
    }
    if (bill.grand_labor_cost) {
        adjustment.index->labor_cost_amount = bill.grand_labor_cost->to_plain_string();
        put_entry(*adjustment.index, CostCategory::A, *bill.grand_labor_cost);
    }
    if (bill.grand_material_cost) {
        adjustment.index->material_cost = bill.grand_material_cost->to_plain_string();
        put_entry(*adjustment.index, CostCategory::D, *bill.grand_material_cost);
    }
    // Without lines the existing rows stay; otherwise they are replaced as a whole, not merged.
    if (!bill.line_items.empty()) {
        std::vector<ItemRowTexts> rows;
        rows.reserve(bill.line_items.size());
        for (const BreakdownLineItem& line : bill.line_items) {
            // The row below is filled by position in the order of ItemRowTexts, all strings, so a
            // swapped field would still compile.
            const std::string price = line.total_unit_price.to_plain_string();
            // The bill's row number, grade and unit go along: two sizes of rebar stay two rows that
            // can each be found in the bill.
            rows.push_back({line.name, line.quantity.to_plain_string(), price, price, price,
                            line.sheet_row > 0 ? std::to_string(line.sheet_row) : std::string(), line.size_grade,
                            line.unit});
        }
        adjustment.item->rows = std::move(rows);
    }
}

}  // namespace semir
