#pragma once
// The rounds of a case: a contract adjusted more than once holds its earlier rounds beside the one the
// screen shows (the last). Each round counts from the previous round's base date.

#include "case/adjustment_case.h"
#include "case/engine_input.h"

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

// Whether the case's file lists its rounds (version 2: "rounds": [...]) rather than holding one
// adjustment's sections at the top (version 1): it does once there is more than one round, a claim date
// or progress records.
[[nodiscard]] bool written_with_rounds(const AdjustmentCase& adjustment);

// How the messages about the case's last round read: "2회차: ..." and its members under "rounds[1]"
// when the file lists rounds, else as `reading` reads a one-round case.
[[nodiscard]] InputReading last_round_reading(const AdjustmentCase& adjustment, const InputReading& reading);

// Round `round` (from 0) as a case of one round, as the one-round commands and the desktop read it.
[[nodiscard]] AdjustmentCase round_case(const AdjustmentCase& adjustment, std::size_t round);

// Copies what the screen does not show (the earlier rounds, the last round's claim date and progress
// records) from the case that was shown to the case read back from the screen.
void keep_rounds(const AdjustmentCase& shown, AdjustmentCase& read_back);

}  // namespace semir
