#pragma once
// Dates as Korean documents and spreadsheets write them.

#include "platform/date.h"

#include <optional>
#include <string_view>

namespace semir {

// A calendar date that exists, typed in any of the forms Korean documents use, white space around it
// ignored:
//   2024-03-15, 2024-3-5        (hyphens)
//   2024.03.15, 2024. 3. 15.    (dots, each optionally followed by blanks, a final dot allowed)
//   2024/03/15                  (slashes)
//   20240315                    (eight digits)
// The year has four digits, month and day one or two; one kind of separator throughout.
// Anything else, or a day that does not exist (2024-02-30), gives nothing.
[[nodiscard]] std::optional<Date> read_document_date(std::string_view text);

}  // namespace semir
