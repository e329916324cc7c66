#pragma once
// Numbers as people type them into an entry or a spreadsheet cell.

#include "platform/decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace semir {

// White space around the text and every comma anywhere in it (thousands separators, "7,106,594")
// dropped; the rest must be an exact decimal number (sign, digits, point, exponent). An empty text is
// no number.
[[nodiscard]] std::optional<Decimal> read_typed_number(std::string_view text);

// A fraction, typed as itself ("0.3") or as a percentage ("30%", "30 %", "2.5%"), which is the number
// divided by 100 exactly. Commas and white space as for read_typed_number.
[[nodiscard]] std::optional<Decimal> read_typed_rate(std::string_view text);

// What a rate entry was read as, for the grey line beside it: "0.3 = 30%" (the fraction, then the
// same as a percentage, neither rounded nor padded with zeros).
[[nodiscard]] std::string rate_reading(const Decimal& rate);

}  // namespace semir
