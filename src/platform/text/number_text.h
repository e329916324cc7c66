#pragma once
// The text a reader sees for each figure of an adjustment, on the screen, in every workbook and in the
// review opinion alike, and the spreadsheet number format that makes a cell show that same text.
//
// The rules, so that a figure never reads differently in two places and what is shown adds up:
// - Amounts (won, unit prices) show the value the engine holds: thousands separators and exactly the
//   decimals the value has beyond whole won, trailing zeros dropped (14.6800 reads 14.68, 4.40400
//   reads 4.404, 7106594 reads 7,106,594). Item and index amounts are not cut by any rule, so 14.68 −
//   4.404 is shown as it is computed, = 10.276, never as 15 − 4 = 10. A value with more than six
//   decimals (a unit-price change of a × (c − b) / b, which may repeat for ever) is rounded at the
//   sixth, and one of more than 15 significant digits, more than a spreadsheet cell holds, at the
//   15th. The amounts of a method's outcome hold fewer: a base amount times K (four or five places)
//   times the advance-payment rate.
// - A statutory cut is made before the text is formed, by the caller that knows the rule; the text
//   of a cut value is then exact (K cut to four places shows as 3.67%, to five as 2.274%).
// - Every other rounding for display (a fluctuation rate, a weight, a rate in a label) is half away
//   from zero at the last shown digit, as a spreadsheet's number format rounds, so that the screen and
//   the workbook cell cannot differ on a tie (0.03665 shows 3.67% in both).

#include "platform/text/decimal.h"

#include <string>
#include <vector>

namespace semir {

// ---- Amounts -------------------------------------------------------------------------------------

// 7106594 -> "7,106,594"; 14.6800 -> "14.68"; -4.40400 -> "-4.404"; -0 -> "0";
// 966.6666666666666666666666667 -> "966.666667".
inline constexpr int MAX_AMOUNT_PLACES = 6;
[[nodiscard]] std::string amount_text(const Decimal& amount);
// amount_text followed by "원": "7,106,594원".
[[nodiscard]] std::string won_text(const Decimal& amount);
// The number format under which a spreadsheet cell holding `amount` shows amount_text(amount):
// "#,##0" for whole won, "#,##0.00" for 14.68.
[[nodiscard]] std::string amount_cell_format(const Decimal& amount);

// The service request form's whole won: the adjustment amount and the advance-payment deduction are
// cut toward zero to whole won on the form before the final amount is cut to 100,000 won
// (TRUNC(…,0) on its summary sheet), so the screen shows them cut the same way.
[[nodiscard]] Decimal service_form_won(const Decimal& amount);

// ---- Rates ---------------------------------------------------------------------------------------

// The fraction as a percentage with `decimals` places, rounded half away from zero: 0.0395 at 2 ->
// "3.95%"; 0.749 at 1 -> "74.9%".
[[nodiscard]] std::string percent_text(const Decimal& rate, int decimals);
// The same without the "%" sign, for texts that set it themselves.
[[nodiscard]] std::string percent_number_text(const Decimal& rate, int decimals);
// "0.00%" for 2 decimals, "0%" for none.
[[nodiscard]] std::string percent_cell_format(int decimals);

// The adjustment rate K, cut by its method to `k_places` decimal places, as a percentage that shows
// every place that is kept, so it is never rounded: K = 0.0367 (four places) -> "3.67%";
// K = 0.02274 (five places) -> "2.274%".
[[nodiscard]] std::string rate_k_text(const Decimal& k, int k_places);
[[nodiscard]] std::string rate_k_cell_format(int k_places);
// A rate already cut to the places it holds (K in a message, a statutory threshold), as a percentage
// with every one of those places and at least two decimals: 0.02274 -> "2.274%", 0.0367 -> "3.67%",
// 0.03 -> "3.00%".
[[nodiscard]] std::string cut_rate_text(const Decimal& rate);

// ---- Plain decimals (weights, index change rates, coefficients, indices) -------------------------

// The value with exactly `decimals` places, rounded half away from zero, without grouping:
// 1.0336363636 at 4 -> "1.0336".
[[nodiscard]] std::string fixed_text(const Decimal& value, int decimals);
// "0.00000" for 5 decimals, "0" for none.
[[nodiscard]] std::string fixed_cell_format(int decimals);
// A number as it was given (an index, a quantity): its decimals as held, trailing zeros dropped,
// thousands separators: 113.70 -> "113.7", 1000 -> "1,000". Same rules as amount_text.
[[nodiscard]] std::string decimal_text(const Decimal& value);
[[nodiscard]] std::string decimal_cell_format(const Decimal& value);

// ---- Columns that must add up ----------------------------------------------------------------------

// The values rounded to `places` so that the rounded values add up to `total` (itself a multiple of
// 10^-places): each value is first rounded down, then the values with the largest remainders are
// raised by one unit of the last place until the sum is reached. Every shown value is then within one
// unit of the last place of its exact value. Used where a column is read as a sum: the weights of the
// index method add up to 1 and its coefficients to 1 + K. When `total` cannot be reached by raising
// each value at most once (it lies outside floor-sum .. floor-sum + count units), each value is simply
// rounded half away from zero.
[[nodiscard]] std::vector<Decimal> apportioned(const std::vector<Decimal>& values, int places, const Decimal& total);

// The value rounded half away from zero to `places` decimal places (places >= 0).
[[nodiscard]] Decimal rounded_half_away(const Decimal& value, int places);

}  // namespace semir
