#pragma once
// Starting the next round of a contract ("다음 회차 시작"): what the previous round hands on.

#include "case/adjustment_case.h"
#include "case/engine_input.h"
#include "platform/text/date.h"
#include "platform/text/decimal.h"

#include <functional>
#include <map>
#include <string>

namespace semir {

// Quantities done by the new base date, by item row 순번.
using DoneQuantities = std::map<std::string, Decimal, std::less<>>;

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
// `done` gives, by an item row's 순번 (seq), the quantity done between the previous base date and the
// new one: it is taken off the row's remaining quantity. A 순번 no row has, or more than remained of a
// row, is refused naming the round and the row ("2회차: ... rounds[1].item.rows[3].remaining_qty").
[[nodiscard]] AdjustmentCase with_next_round(const AdjustmentCase& adjustment, Date base_date,
                                             const InputReading& reading, const DoneQuantities& done = {});

}  // namespace semir
