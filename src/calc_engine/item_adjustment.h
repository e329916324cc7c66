#pragma once
// Item adjustment-rate method (품목조정율): a = contract unit price, b = unit price at bidding,
// c = unit price at the time of the fluctuation, d = fluctuation rate, e = unit-price change,
// f = adjusted unit price.

#include "calc_engine/common.h"

#include <string>
#include <utility>
#include <vector>

namespace semir {

struct ItemRow {
    std::string name;
    Decimal remaining_qty;
    Decimal contract_unit_price;    // a
    Decimal bid_unit_price;         // b, never 0
    Decimal adjustment_unit_price;  // c
    // The bill's own columns, carried along untouched so that each line can be found in the bill:
    // 순번 (for an imported row, the row of the bill's sheet), 규격 (size or grade) and 단위.
    std::string seq = {};
    std::string spec = {};
    std::string unit = {};
};

struct ItemRowResult {
    ItemRow row;
    Decimal fluctuation_rate_d;  // (c - b) / b, not truncated
    Decimal unit_price_change_e;
    std::string rule_applied;       // "기준1", "기준2", "기준3" or "기준1(하락)"
    Decimal adjusted_unit_price_f;  // a + e
    Decimal amount_change;          // e x remaining_qty
};

struct ItemAdjustmentInput {
    std::vector<ItemRow> rows;
    Decimal incidental_expense_rate;
    Decimal applicable_price_base;  // never 0
    Decimal advance_payment_rate;
    LawMode law_mode = DEFAULT_LAW_MODE;
    ContractKind contract_kind = DEFAULT_CONTRACT_KIND;  // with bid_date, decides the base point
    std::optional<Date> bid_date;
    std::optional<Date> contract_date;
    std::optional<Date> last_adjustment_date;
    std::optional<Date> adjustment_base_date;
    bool is_disaster_exception = false;
};

struct ItemAdjustmentResult {
    std::vector<ItemRowResult> row_results;
    Decimal base_amount_change;
    Decimal total_amount_change;
    Decimal adjustment_rate_k;  // truncated toward zero to 4 places
    Decimal adjustment_amount;  // applicable_price_base x K, exact
    Decimal advance_payment_deduction;
    Decimal final_adjustment_amount;
    bool is_increase = false;
    RequirementCheck requirement_check;
    // The two figures of the input the totals rest on, for the reports.
    Decimal incidental_expense_rate;
    Decimal applicable_price_base;
};

// (e, label) by the four-case rule. Throws std::invalid_argument when b is 0.
[[nodiscard]] std::pair<Decimal, std::string> calc_unit_price_change(const Decimal& contract_unit_price,
                                                                     const Decimal& bid_unit_price,
                                                                     const Decimal& adjustment_unit_price);
[[nodiscard]] ItemRowResult calc_item_row(const ItemRow& row);
// The row's amount change alone, as calc_item_row gives it (and failing as it fails): all that the
// sum of a bill read twice needs from its first reading.
[[nodiscard]] Decimal calc_item_amount_change(const ItemRow& row);
// The rows' amount changes add up to the base amount change; the rest follows from that sum.
// calc_item_adjustment computes every row and then calls this; a caller that prices the rows one at
// a time (a bill of a million rows, read from a file) keeps the sum itself and calls it at the end.
// The result's row_results stay empty and data.rows is not read.
[[nodiscard]] ItemAdjustmentResult calc_item_totals(const Decimal& base_amount_change, const ItemAdjustmentInput& data);
[[nodiscard]] ItemAdjustmentResult calc_item_adjustment(const ItemAdjustmentInput& data);

}  // namespace semir
