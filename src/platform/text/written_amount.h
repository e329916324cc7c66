#pragma once
// Amounts of money written out the way contracts, bills and people write them: in the Korean units of
// four digits ("38억 5,000만", "1억 2,000만원", "12억", "3,500만원", "1.2억"), the digits of each
// group with or without thousands separators, and "원" at the end or not.

#include <string>
#include <string_view>

namespace semir {

struct WrittenAmount {
    enum class Shape {
        NOT_WRITTEN_OUT,  // no unit word at all (만, 억, 조, 원): a plain number, read as such elsewhere
        AMOUNT,           // `digits` holds the whole amount
        MALFORMED,        // units in a form that is not one amount (see read_written_amount)
    };
    Shape shape = Shape::NOT_WRITTEN_OUT;
    // The amount as plain decimal digits, with "-" before a negative one: "3850000000".
    std::string digits;
};

// Reads a written-out amount. White space around it and between its groups is ignored; a group is a
// number and its unit (조 10^12, 억 10^8, 만 10^4), the units from the largest down, each once,
// optionally followed by a number below 10,000 without a unit; "원" may close it, also after a plain
// number ("3500원"). The first group may be any size ("12,000만" is 1억 2,000만); a later group
// is below 10,000 of its unit, since "1억 12,000만" reads two ways. Only the last group may have
// decimals ("1.2억", "1억 2.5만"), and the whole must come to whole won: someone who writes an
// amount in words writes a sum of money, and "1.234567891억" is a slip, not a tenth of a won.
// Refused (MALFORMED): a unit twice or out of order ("1억억", "1만 2억"), a unit without a number
// ("만", "억원"), a number with two points ("1.2.3억"), anything else beside the groups.
[[nodiscard]] WrittenAmount read_written_amount(std::string_view text);

}  // namespace semir
