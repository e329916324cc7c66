#pragma once
// Where a priced bill of quantities goes in a case: the one rule for the document import.

#include "case/adjustment_case.h"
#include "sources/breakdown_parser.h"

namespace semir {

// Indices of a category freshly taken from a document: no movement (100 -> 100) until the user, or a
// look-up, gives the real base and comparison indices.
inline constexpr std::string_view NEUTRAL_INDEX_TEXT = "100";

// Fills the case from what the reader found, creating the item and index sections if need be:
// - the grand total becomes the net construction cost and the applicable price base of the index
//   method and the applicable price base of the item method;
// - the grand labour cost becomes category A and the auxiliary labour amount, the grand material cost
//   category D and the auxiliary material cost, each with neutral indices; an existing A or D entry is
//   replaced in its place, a new one goes to the end;
// - the priced items replace the item rows, one row each, with b and c equal to the contract unit
//   price a (a fluctuation of 0 %) until the user enters the surveyed prices, each with its 순번 (the
//   row of the bill's sheet), 규격 and 단위;
// Whatever the bill does not give stays as it was. Numbers are written as plain decimal text.
void fill_case_from_breakdown(AdjustmentCase& adjustment, const BreakdownParseResult& bill);

}  // namespace semir
