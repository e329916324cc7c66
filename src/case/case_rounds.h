#pragma once
// The rounds of a case: a contract adjusted more than once holds its earlier rounds beside the one the
// screen shows (the last). Each round counts from the previous round's base date.

#include "case/adjustment_case.h"

#include <cstddef>
#include <vector>

namespace semir {

// The case whose rounds these are, oldest first; the last becomes the case's own sections. `context`
// is the file's: its last_adjustment_date is the day the first round counts from.
[[nodiscard]] AdjustmentCase case_of_rounds(CaseContext context, std::vector<CaseRound> rounds);

// Every round of the case, oldest first, the last built from the case's own sections; each knows the
// day it counts from.
[[nodiscard]] std::vector<CaseRound> case_rounds(const AdjustmentCase& adjustment);

// The contract data as a version-2 file holds it: the day the first round counts from, and the last
// round's base date.
[[nodiscard]] CaseContext file_context(const AdjustmentCase& adjustment);

// Round `round` (from 0) as a case of one round, as the one-round commands and the desktop read it.
[[nodiscard]] AdjustmentCase round_case(const AdjustmentCase& adjustment, std::size_t round);

// Copies what the screen does not show (the earlier rounds, the last round's claim date and progress
// records) from the case that was shown to the case read back from the screen.
void keep_rounds(const AdjustmentCase& shown, AdjustmentCase& read_back);

}  // namespace semir
