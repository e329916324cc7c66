#pragma once
// How a typed number or date is read, the same in the desktop's entries and in a case file: the user
// writes "1,234,000" or " 2024-3-5 " and means the plain value.

#include "platform/text/date.h"
#include "platform/text/decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace semir {

// The text of a typed number as the decimal reader takes it: white space (in the Unicode sense) at
// both ends and every comma (thousands separators) dropped; an empty result becomes `default_text`.
[[nodiscard]] std::string cleaned_number_text(std::string_view typed, std::string_view default_text);

// Whether cleaned_number_text gives `typed` back as it is, whatever the default: not empty, no blank at
// either end, no comma. Nearly every number of a case file is such a text, and reading it needs no copy.
[[nodiscard]] bool is_clean_number_text(std::string_view typed);

// The typed number, or nothing when the cleaned text is not an exact decimal number (sign, digits,
// point, exponent). No range or sign check.
[[nodiscard]] std::optional<Decimal> read_typed_number(std::string_view typed, std::string_view default_text);

// A typed amount of money: a plain number as read_typed_number reads it, or one written out in the
// Korean units ("38억 5,000만", "3,500만원", platform/text/written_amount.h). Nothing when it is
// neither.
[[nodiscard]] std::optional<Decimal> read_typed_amount(std::string_view typed, std::string_view default_text);

// A typed date: white space around it is ignored; a four-digit year from 1, a month and a day of one
// or two digits, in any of the forms Korean documents write: hyphens ("2024-03-15", "2024-3-5"), dots
// each optionally followed by blanks and a final dot ("2024.03.15", "2024. 3. 15."), slashes
// ("2024/03/15"), one kind of separator throughout, or eight digits ("20240315").
struct TypedDate {
    enum class Shape {
        EMPTY,        // nothing but white space
        DATE,         // `date` holds it
        NO_SUCH_DAY,  // shaped like a date, but the day does not exist (2023-02-29, 2024-13-01)
        MALFORMED,    // anything else
    };
    Shape shape = Shape::EMPTY;
    std::optional<Date> date;
};
[[nodiscard]] TypedDate read_typed_date(std::string_view typed);

// A typed fraction may also be written as a percentage: "30%" (or "30 %") is 0.3. The number's text
// without the sign, and whether there was one.
struct TypedRate {
    std::string_view number;
    bool percent = false;
};
[[nodiscard]] TypedRate split_percent_sign(std::string_view typed);

// A typed fraction: read_typed_number, or the number before a percent sign divided by 100 exactly.
[[nodiscard]] std::optional<Decimal> read_typed_rate(std::string_view typed, std::string_view default_text);

}  // namespace semir
