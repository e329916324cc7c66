#pragma once
// Amounts of money written so that a person reads them at a glance: with thousands separators, and in
// the Korean units of four digits (만 10^4, 억 10^8, 조 10^12, ...).

#include "platform/text/decimal.h"

#include <string>

namespace semir {

// The grey line beside an amount entry:
//   1234567890 -> "1,234,567,890원 = 12억 3,456만 7,890원"
//   1200000000 -> "1,200,000,000원 = 12억원"
//   7890       -> "7,890원"                      (below 10,000 both forms are the same)
//   -25000.5   -> "-25,000.5원 = -2만 5,000.5원"  (decimals as given, after the last group)
// Empty for an amount too large or too finely divided to write out (beyond 10^32, or more than 28
// decimals): no one's contract is that, and the entry's own reading reports it when it matters.
[[nodiscard]] std::string amount_reading(const Decimal& amount);

}  // namespace semir
