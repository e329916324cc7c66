#pragma once
// The outcome of an adjustment as a reader sees it: K and the three amounts each method ends in, with
// the cuts the method's own documents make, so that the screen's summaries, the workbooks and the
// review opinion show one text for each figure (the texts themselves: platform/number_text.h).
//
// - Item and index methods: K is cut to four or five places by the engine; the amounts are exact
//   products and are shown with the decimals they hold (14.68 − 4.404 = 10.276).
// - Service method: the request form cuts the adjustment amount and the advance-payment deduction to
//   whole won toward zero before it cuts the final amount to 100,000 won, so they are shown cut.

#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"
#include "platform/text/decimal.h"

#include <string>
#include <vector>

namespace semir {

struct ShownOutcome {
    int k_places = 4;  // the places K is cut to: its percentage shows k_places − 2 decimals
    Decimal adjustment_rate_k;
    Decimal adjustment_amount;
    Decimal advance_payment_deduction;
    Decimal final_adjustment_amount;

    [[nodiscard]] std::string rate_k_text() const;         // "3.67%", "2.274%"
    [[nodiscard]] std::string rate_k_cell_format() const;  // "0.00%", "0.000%"
};

[[nodiscard]] ShownOutcome shown_outcome(const ItemAdjustmentResult& result);
[[nodiscard]] ShownOutcome shown_outcome(const IndexAdjustmentResult& result);
[[nodiscard]] ShownOutcome shown_outcome(const ServiceAdjustmentResult& result);

// The index method's weight and coefficient columns as they are shown, with five places each. The
// reader adds them up: the weights to 1 and the coefficients to 1 + K. Rounded one by one they need
// not (the worked case's coefficients would add up to 1.02275 where K is 0.02274), so each column is
// apportioned to its total (number_text's apportioned): every shown value is within one unit of the
// fifth place of its exact value, and the column adds up as shown.
inline constexpr int INDEX_COLUMN_PLACES = 5;
struct ShownIndexColumns {
    std::vector<Decimal> weights;  // in the order of the result's categories
    std::vector<Decimal> coefficients;
};
[[nodiscard]] ShownIndexColumns shown_index_columns(const IndexAdjustmentResult& result);

}  // namespace semir
