/*
 * Turns the engine's results into the figures a reader sees. Each overload copies K and the
 * amounts through one shared template and adds its method's number of places for K, which later
 * drives both the text and the cell format. Only the service method then alters amounts.
 */
#include "report/shown_outcome.h"

#include "platform/text/number_text.h"

namespace semir {
namespace {

// Relies only on the four member names, so a result type that lacks one of them fails to compile.
template <class Result>
ShownOutcome as_computed(const Result& result, int k_places) {
    return {.k_places = k_places,
            .adjustment_rate_k = result.adjustment_rate_k,
            .adjustment_amount = result.adjustment_amount,
            .advance_payment_deduction = result.advance_payment_deduction,
            .final_adjustment_amount = result.final_adjustment_amount};
}

}  // namespace

std::string ShownOutcome::rate_k_text() const { return semir::rate_k_text(adjustment_rate_k, k_places); }

std::string ShownOutcome::rate_k_cell_format() const { return semir::rate_k_cell_format(k_places); }

ShownOutcome shown_outcome(const ItemAdjustmentResult& result) { return as_computed(result, ITEM_K_PLACES); }

ShownOutcome shown_outcome(const IndexAdjustmentResult& result) { return as_computed(result, INDEX_K_PLACES); }

ShownOutcome shown_outcome(const ServiceAdjustmentResult& result) {
    ShownOutcome shown = as_computed(result, SERVICE_K_PLACES);
    // Both cuts replace the copied exact values; the final amount stays as the engine gave it and
    // is not recomputed from them.
    shown.adjustment_amount = service_form_won(result.adjustment_amount);
    shown.advance_payment_deduction = service_form_won(result.advance_payment_deduction);
    return shown;
}

ShownIndexColumns shown_index_columns(const IndexAdjustmentResult& result) {
    std::vector<Decimal> weights;
    std::vector<Decimal> coefficients;
    // One pass fills both columns, so position i in each belongs to category i.
    for (const CostCategoryResult& category : result.category_results) {
        weights.push_back(category.weight);
        coefficients.push_back(category.base_date_coefficient);
    }
    // K is S − 1 cut toward zero, so 1 + K is what the shown coefficients add up to.
    return {.weights = apportioned(weights, INDEX_COLUMN_PLACES, Decimal(1)),
            .coefficients = apportioned(coefficients, INDEX_COLUMN_PLACES, Decimal(1) + result.adjustment_rate_k)};
}

}  // namespace semir
