/*
 * Prices the labour jobs of a service contract and builds overhead, technical fee, direct expenses
 * and VAT on their sum, in two parallel columns: the change in won and the contract base. K is the
 * ratio of the two column totals. With progress tracking, each job is first reduced to the
 * quantity still open to adjustment, then priced and added to a running DirectLaborCost. The
 * totals read only that sum, so callers may price jobs one at a time and must finish adding before
 * asking for totals.
 */
#include "calc_engine/service_contract_adjustment.h"

#include <stdexcept>

namespace semir {

// Rounds toward minus infinity, unlike truncate_decimal: 83.25 becomes 83, but -83.25 becomes -84.
Decimal _int_floor(const Decimal& value) { return without_negative_zero(value.floored()); }

// With 10 in total and 4 planned, 6 actual and 5 completed, 6 are excluded and 4 remain; at a book
// price of 1,000 the applicable amount is 10,000 - 6,000 = 4,000.
ApplicablePriceResult calc_applicable_price(const PersonnelTracking& tracking) {
    ApplicablePriceResult result;
    result.tracking = tracking;
    const Decimal& book_price = tracking.contract_book_price;
    result.total_amount = tracking.total_quantity * book_price;
    // What was already performed by the base date, by the largest of the three measures, is not
    // adjusted. On a tie the first measure is kept (planned, then actual, then completed).
    const Decimal* excluded = &tracking.planned_quantity;
    if (tracking.actual_quantity > *excluded) {
        excluded = &tracking.actual_quantity;
    }
    if (tracking.completed_quantity > *excluded) {
        excluded = &tracking.completed_quantity;
    }
    result.excluded_quantity = *excluded;
    result.excluded_amount = book_price * result.excluded_quantity;
    // Not clamped: more performed than planned gives a negative quantity, passed on as it is.
    result.applicable_quantity = tracking.total_quantity - result.excluded_quantity;
    result.applicable_amount = result.total_amount - result.excluded_amount;
    return result;
}

namespace {

// The amount actually claimed is cut toward zero to a whole multiple of 100,000 won (10만원).
Decimal cut_to_hundred_thousand_won(const Decimal& amount) { return truncate_decimal(amount, -5); }

}  // namespace

// Takes the applicable price already computed, so a caller that also keeps it does not compute it
// twice. The fields are filled by position and the three prices share one type, so a swapped pair
// would still compile.
PersonnelItem personnel_item_of(const PersonnelTracking& tracking, const ApplicablePriceResult& applicable) {
    return PersonnelItem{tracking.name,
                         applicable.applicable_quantity,
                         tracking.contract_time_price,
                         tracking.contract_book_price,
                         tracking.adjustment_time_price,
                         tracking.unit};
}

PersonnelItem tracking_to_personnel_item(const PersonnelTracking& tracking) {
    return personnel_item_of(tracking, calc_applicable_price(tracking));
}

// With A = 3,000, a current price of 3,100, a book price of 2,500 and quantity 10: d = 0.0333, e =
// 83 (from 83.25), amount 830. A fall to 2,900 gives d = -0.0333, e = -84, amount -840.
PersonnelItemResult calc_personnel_item(const PersonnelItem& item) {
    if (item.contract_time_price.is_zero()) {
        throw std::invalid_argument("'" + item.name + "'의 계약체결당시단가(A)는 0이 될 수 없습니다");
    }
    PersonnelItemResult result;
    result.item = item;
    // d compares the two surveyed prices and is truncated toward zero; e and the amount are whole won
    // toward minus infinity, as the request's INT formulas compute them.
    const Decimal raw_rate = (item.adjustment_time_price - item.contract_time_price) / item.contract_time_price;
    result.fluctuation_rate_d = truncate_decimal(raw_rate, 4);
    result.unit_price_change_e = _int_floor(item.contract_book_price * result.fluctuation_rate_d);
    result.amount_change = _int_floor(item.quantity * result.unit_price_change_e);
    result.adjusted_price_f = item.contract_book_price + result.unit_price_change_e;
    // Not floored, unlike the amount change, so a fractional quantity can leave a fraction of a
    // won in the labour base.
    result.base_amount = item.quantity * item.contract_book_price;
    return result;
}

void DirectLaborCost::add(const PersonnelItemResult& priced) {
    // Counts the job even when its amounts are zero, so that calc_service_totals can tell an empty
    // list from one that sums to zero.
    ++jobs;
    amount_change += priced.amount_change;
    base += priced.base_amount;
}

// Each step is floored before the next builds on it, so the order matters. A labour change of
// 1,001 with 10 % overhead and a 20 % fee gives 100, then 220 from 1,101 x 0.2.
// data.personnel_items is not read and personnel_results stays empty for the caller to fill.
ServiceAdjustmentResult calc_service_totals(const DirectLaborCost& labor, const ServiceAdjustmentInput& data) {
    // Tested first, so an empty list gets its own message instead of the zero-base one below.
    if (labor.jobs == 0) {
        throw std::invalid_argument("최소 1개 이상의 인건비 항목이 필요합니다");
    }
    ServiceAdjustmentResult result;
    result.direct_labor_cost_amount_change = labor.amount_change;
    result.direct_labor_cost_base = labor.base;

    // Each column is floored by itself, so a fall loses its fractions away from zero.
    const Decimal& labor_change = labor.amount_change;
    const Decimal& labor_base = labor.base;
    // ② overhead
    result.overhead_amount_change = _int_floor(labor_change * data.overhead_rate);
    result.overhead_base = _int_floor(labor_base * data.overhead_rate);
    // ③ technical fee, on labour plus overhead
    result.technical_fee_amount_change =
        _int_floor((labor_change + result.overhead_amount_change) * data.technical_fee_rate);
    result.technical_fee_base = _int_floor((labor_base + result.overhead_base) * data.technical_fee_rate);
    // ④ direct expenses, each a rate of the labour cost
    Decimal expense_change_sum;
    Decimal expense_base_sum;
    result.direct_expense_amount_changes.reserve(data.direct_expense_items.size());
    result.direct_expense_bases.reserve(data.direct_expense_items.size());
    // Floored item by item, then summed: two expenses of 10 % on a change of 105 give 10 + 10 =
    // 20, not 21. Both lists keep the input's order, so equal positions belong to the same
    // expense.
    for (const DirectExpenseItem& expense : data.direct_expense_items) {
        result.direct_expense_amount_changes.emplace_back(expense.name, _int_floor(labor_change * expense.rate));
        result.direct_expense_bases.emplace_back(expense.name, _int_floor(labor_base * expense.rate));
        expense_change_sum += result.direct_expense_amount_changes.back().second;
        expense_base_sum += result.direct_expense_bases.back().second;
    }

    result.subtotal_amount_change =
        labor_change + result.overhead_amount_change + result.technical_fee_amount_change + expense_change_sum;
    result.subtotal_base = labor_base + result.overhead_base + result.technical_fee_base + expense_base_sum;
    result.vat_amount_change = _int_floor(result.subtotal_amount_change * data.vat_rate);
    result.vat_base = _int_floor(result.subtotal_base * data.vat_rate);
    result.total_amount_change = result.subtotal_amount_change + result.vat_amount_change;
    result.applicable_price_base = result.subtotal_base + result.vat_base;

    // Must come before the division for K below, where this total is the divisor.
    if (result.applicable_price_base.is_zero()) {
        throw std::invalid_argument(
            "물가변동적용대가(계약내역서 기준 금액 합계)가 0입니다 — 인건비 단가/수량을 확인해주세요");
    }
    // Both totals include VAT. The rounding function passed last turns 1,234,567 into 1,200,000
    // and -1,234,567 into -1,200,000; anything short of 100,000 either way becomes 0.
    store_outcome(
        conclude_adjustment(result.total_amount_change / result.applicable_price_base, SERVICE_K_PLACES,
                            result.applicable_price_base, contract_terms_of(data), cut_to_hundred_thousand_won),
        result);
    return result;
}

ServiceAdjustmentResult calc_service_adjustment(const ServiceAdjustmentInput& data) {
    std::vector<PersonnelItemResult> priced;
    priced.reserve(data.personnel_items.size());
    DirectLaborCost labor;
    for (const PersonnelItem& item : data.personnel_items) {
        // emplace_back returns the stored row, so the sum is taken from the same element that is
        // later handed to the result.
        labor.add(priced.emplace_back(calc_personnel_item(item)));
    }
    ServiceAdjustmentResult result = calc_service_totals(labor, data);
    result.personnel_results = std::move(priced);
    return result;
}

// personnel_items is left empty because the totals work from the labour sum. An absent expense
// list means no direct expenses.
ServiceAdjustmentInput service_input_of(const ServiceAdjustmentOptions& options) {
    ServiceAdjustmentInput input;
    input.overhead_rate = options.overhead_rate;
    input.technical_fee_rate = options.technical_fee_rate;
    if (options.direct_expense_items) {
        input.direct_expense_items = *options.direct_expense_items;
    }
    input.vat_rate = options.vat_rate;
    copy_contract_terms(options, input);
    return input;
}

// For callers that keep the labour sum themselves: tracking_results and the personnel results stay
// empty.
FullServiceAdjustmentResult calc_full_service_totals(const DirectLaborCost& labor,
                                                     const ServiceAdjustmentOptions& options) {
    ServiceAdjustmentInput input = service_input_of(options);
    FullServiceAdjustmentResult full;
    full.service_result = calc_service_totals(labor, input);
    full.overhead_rate = input.overhead_rate;
    full.technical_fee_rate = input.technical_fee_rate;
    // Moved only after calc_service_totals has read the list; moving it earlier would drop the
    // direct expenses from the totals.
    full.direct_expense_items = std::move(input.direct_expense_items);
    full.vat_rate = input.vat_rate;
    full.advance_payment_rate = input.advance_payment_rate;
    return full;
}

// The tracking results and the priced jobs are filled in step, so the same position in both lists
// refers to the same tracking.
FullServiceAdjustmentResult calc_full_service_adjustment(const std::vector<PersonnelTracking>& trackings,
                                                         const ServiceAdjustmentOptions& options) {
    std::vector<ApplicablePriceResult> tracked;
    std::vector<PersonnelItemResult> priced;
    tracked.reserve(trackings.size());
    priced.reserve(trackings.size());
    DirectLaborCost labor;
    for (const PersonnelTracking& tracking : trackings) {
        // Stored before pricing, since the next statement reads it back through tracked.back().
        tracked.push_back(calc_applicable_price(tracking));
        // The quantity still subject to adjustment becomes the job's adjustment quantity.
        labor.add(priced.emplace_back(calc_personnel_item(personnel_item_of(tracking, tracked.back()))));
    }
    FullServiceAdjustmentResult full = calc_full_service_totals(labor, options);
    full.tracking_results = std::move(tracked);
    full.service_result.personnel_results = std::move(priced);
    return full;
}

}  // namespace semir
