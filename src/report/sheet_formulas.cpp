/*
 * Builds formula fragments as plain strings without evaluating them: the cut functions wrap an
 * operand expression in ROUND first, so their results can be nested in larger formulas.
 */
#include "report/sheet_formulas.h"

#include "report/xlsx_workbook.h"

namespace semir::sheet_formulas {

std::string at(char column, int row) { return std::string(1, column) + std::to_string(row); }

std::string ref(std::string_view sheet, char column, int row) {
    return "'" + std::string(sheet) + "'!" + at(column, row);
}

std::string formula_rate(const Decimal& rate, std::string_view meaning) {
    // The double serves only this range check; the digits written come from the Decimal itself, so
    // no binary noise enters the formula.
    if (!is_spreadsheet_number(rate.to_double())) throw number_out_of_range("'" + std::string(meaning) + "'");
    const std::string digits = rate.to_plain_string();
    return rate.sign_bit() ? "(" + digits + ")" : digits;
}

std::string rounded_operand(const std::string& operand, int places) {
    return "ROUND(" + operand + "," + std::to_string(places) + ")";
}

std::string floor_won(const std::string& amount) {
    return "INT(" + rounded_operand(amount, AMOUNT_OPERAND_PLACES) + ")";
}

std::string truncate_amount(const std::string& amount, int places) {
    return "TRUNC(" + rounded_operand(amount, AMOUNT_OPERAND_PLACES) + "," + std::to_string(places) + ")";
}

// `function` must accept a number and a digit count: "TRUNC" with "A1/B1" gives
// TRUNC(ROUND(A1/B1,12),4).
std::string truncate_rate(std::string_view function, const std::string& rate) {
    return std::string(function) + "(" + rounded_operand(rate, RATE_OPERAND_PLACES) + ",4)";
}

}  // namespace semir::sheet_formulas
