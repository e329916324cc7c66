#include "calc_engine/item_adjustment.h"

#include "calc_engine/base_point.h"

#include <stdexcept>
#include <utility>

namespace semir {

namespace {

constexpr const char* ZERO_BID_PRICE_MESSAGE = "입찰시단가(b)는 0이 될 수 없습니다 (등락율 계산 분모)";

void require_bid_price(const Decimal& bid_unit_price) {
    if (bid_unit_price.is_zero()) {
        throw std::invalid_argument(ZERO_BID_PRICE_MESSAGE);
    }
}

Decimal fluctuation_rate(const Decimal& bid_unit_price, const Decimal& adjustment_unit_price) {
    return (adjustment_unit_price - bid_unit_price) / bid_unit_price;
}

// The four cases, tested in order with strict comparisons; d is already known.
std::pair<Decimal, std::string> unit_price_change(const Decimal& a, const Decimal& b, const Decimal& c,
                                                  const Decimal& d) {
    if (a < b && b < c) {
        // Rise with the contract price below the bid price: proportional change.
        return {a * d, "기준1"};
    }
    if (b < a && a < c) {
        // Rise with the contract price above the bid price: capped at the current price.
        return {c - a, "기준2"};
    }
    if (b < c && c < a) {
        // Rise, but the contract price already exceeds the current price: nothing to adjust.
        return {Decimal(0), "기준3"};
    }
    // Everything else, chiefly falls (c <= b) and equalities: proportional change, uncapped.
    return {a * d, "기준1(하락)"};
}

// Computes one row into `result`, so that the whole method can fill its vector in place.
void fill_item_row(const ItemRow& row, ItemRowResult& result) {
    require_bid_price(row.bid_unit_price);
    result.row = row;
    result.fluctuation_rate_d = fluctuation_rate(row.bid_unit_price, row.adjustment_unit_price);
    auto [change, label] = unit_price_change(row.contract_unit_price, row.bid_unit_price, row.adjustment_unit_price,
                                             result.fluctuation_rate_d);
    result.unit_price_change_e = std::move(change);
    result.rule_applied = std::move(label);
    result.adjusted_unit_price_f = row.contract_unit_price + result.unit_price_change_e;
    result.amount_change = result.unit_price_change_e * row.remaining_qty;
}

}  // namespace

std::pair<Decimal, std::string> calc_unit_price_change(const Decimal& contract_unit_price,
                                                       const Decimal& bid_unit_price,
                                                       const Decimal& adjustment_unit_price) {
    require_bid_price(bid_unit_price);
    return unit_price_change(contract_unit_price, bid_unit_price, adjustment_unit_price,
                             fluctuation_rate(bid_unit_price, adjustment_unit_price));
}

ItemRowResult calc_item_row(const ItemRow& row) {
    ItemRowResult result;
    fill_item_row(row, result);
    return result;
}

Decimal calc_item_amount_change(const ItemRow& row) {
    const Decimal change =
        calc_unit_price_change(row.contract_unit_price, row.bid_unit_price, row.adjustment_unit_price).first;
    // f is not needed for the sum, but a row whose f lies beyond the range of a decimal must fail
    // here, in the same order of steps, as it fails in calc_item_row: before anything is printed.
    (void)(row.contract_unit_price + change);
    return change * row.remaining_qty;
}

ItemAdjustmentResult calc_item_totals(const Decimal& base_amount_change, const ItemAdjustmentInput& data) {
    ItemAdjustmentResult result;
    result.base_amount_change = base_amount_change;
    result.total_amount_change = base_amount_change * (Decimal(1) + data.incidental_expense_rate);
    if (data.applicable_price_base.is_zero()) {
        throw std::invalid_argument("물가변동적용대가는 0이 될 수 없습니다");
    }
    // K is truncated toward zero to four places; the amounts stay exact (no whole-won rounding).
    store_outcome(conclude_adjustment(result.total_amount_change / data.applicable_price_base, ITEM_K_PLACES,
                                      data.applicable_price_base, contract_terms_of(data)),
                  result);
    add_base_point_warning(data, result.requirement_check);
    result.incidental_expense_rate = data.incidental_expense_rate;
    result.applicable_price_base = data.applicable_price_base;
    return result;
}

ItemAdjustmentResult calc_item_adjustment(const ItemAdjustmentInput& data) {
    // Rows first: a zero bid price is reported even when the base is zero too.
    std::vector<ItemRowResult> rows(data.rows.size());
    Decimal base_amount_change;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        fill_item_row(data.rows[i], rows[i]);
        base_amount_change += rows[i].amount_change;
    }
    ItemAdjustmentResult result = calc_item_totals(base_amount_change, data);
    result.row_results = std::move(rows);
    return result;
}

}  // namespace semir
