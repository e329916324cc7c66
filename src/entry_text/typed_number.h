#pragma once
// What a typed rate reads as (the reading itself is case/typed_text.h's).

#include "platform/text/decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace semir {

// What a rate entry was read as, for the grey line beside it: "0.3 = 30%" (the fraction, then the
// same as a percentage, neither rounded nor padded with zeros).
[[nodiscard]] std::string rate_reading(const Decimal& rate);

}  // namespace semir
