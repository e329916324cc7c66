#pragma once
// Starting the next round of a contract ("다음 회차 시작"): what the previous round hands on.

#include "case/adjustment_case.h"
#include "case/engine_input.h"
#include "platform/text/date.h"

namespace semir {

// The case with a new last round at `base_date`, carried forward from the case's last round after
// computing every round:
// - item rows: a ← the round's adjusted price f, b ← its price c, c left as it was (to be given at
//   the new base date), remaining quantity as it was (less what is done, to be typed);
// - index entries and the labour index: base ← comparison index, comparison left as it was;
// - a single-item material: b ← c;
// - the method's applicable_price_base left empty, so that the progress records give it; their
//   contract amount is the amount after the round, their schedule is kept;
// - the new round counts its 90 days and its base point from the previous round's base date.
// Refuses (CaseFileError, or InputError on the desktop) a base date the rounds' checks refuse: within
// 90 days of the previous base date unless the force-majeure exception is set.
[[nodiscard]] AdjustmentCase with_next_round(const AdjustmentCase& adjustment, Date base_date,
                                             const InputReading& reading);

}  // namespace semir
