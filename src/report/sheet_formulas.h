#pragma once
// The pieces of the live formulas the workbooks write: cell references, rates written into a
// formula, and the cuts to whole won or to four decimals with their operands rounded first, so that
// a spreadsheet computing in binary lands on the engine's figure.

#include "platform/text/decimal.h"

#include <string>
#include <string_view>

namespace semir::sheet_formulas {

// "B14".
[[nodiscard]] std::string at(char column, int row);

// A cell of another sheet; the name is always quoted, since some begin with digits.
[[nodiscard]] std::string ref(std::string_view sheet, char column, int row);

// A rate inside a formula: the fraction with the digits it was entered with (0.7490 stays 0.7490),
// never an exponent; a negative rate in parentheses so that it reads as one operand.
// `meaning` names the rate in the refusal of one that no spreadsheet number can hold.
[[nodiscard]] std::string formula_rate(const Decimal& rate, std::string_view meaning);

// Spreadsheets compute in binary floating point: 30.6 - 27.4 is 3.2000000000000028 there, and a cut
// to whole won or to four decimals then lands on the wrong side of the boundary where the exact
// figure lies (INT(-995280.0000000009) is -995281). Every cut therefore rounds its operand first, to
// as many places as the exact figures have and no more than the binary noise leaves clean: amounts
// are products of won with quantities or rates of a few decimals; the rates d and K are quotients
// cut to four decimals, and twelve places keep every real one apart from its neighbours.
inline constexpr int AMOUNT_OPERAND_PLACES = 6;
inline constexpr int RATE_OPERAND_PLACES = 12;

[[nodiscard]] std::string rounded_operand(const std::string& operand, int places);

// Down to a whole won, toward minus infinity, as the engine floors.
[[nodiscard]] std::string floor_won(const std::string& amount);

// Toward zero to `places` decimal places (a negative count cuts to a power of ten) of an amount.
[[nodiscard]] std::string truncate_amount(const std::string& amount, int places);

// Toward zero to four decimal places of a rate, with the spreadsheet function the form names.
[[nodiscard]] std::string truncate_rate(std::string_view function, const std::string& rate);

}  // namespace semir::sheet_formulas
