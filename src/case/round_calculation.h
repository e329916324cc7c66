#pragma once
// Every round of a case computed in order: each round's 물가변동적용대가 from its progress records
// (unless typed), its method, and the contract amount it hands to the next round.

#include "calc_engine/adjustment_rounds.h"
#include "calc_engine/applicable_amount.h"
#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/single_item_adjustment.h"
#include "case/adjustment_case.h"
#include "case/engine_input.h"

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

namespace semir {

using RoundMethodResult = std::variant<ItemAdjustmentResult, IndexAdjustmentResult, SingleItemResult>;

struct RoundOutcome {
    std::size_t number = 1;  // 1회차, 2회차, ...
    RoundMethod method = RoundMethod::ITEM;
    // The round as a case of one round, its applicable_price_base filled in from the progress records
    // when the section left it empty.
    AdjustmentCase round;
    ContractContext context;
    Decimal contract_amount_before;
    std::optional<ApplicableAmountResult> applicable_amount;  // when worked out from the progress records
    RoundMethodResult result;
    std::optional<Decimal> adjustment_rate_k;  // none for a single-item adjustment
    Decimal adjustment_amount;
    Decimal advance_payment_deduction;
    Decimal final_adjustment_amount;
    Decimal contract_amount_after;
};

// The method of a round: the one section of item, index and single_item it holds. Throws
// CaseFileError (or InputError on the desktop) naming the round as `reading` does (InputReading::in_round)
// when it holds none or several; a service round is refused, since the service method does not adjust
// by rounds here.
[[nodiscard]] RoundMethod round_method(const CaseRound& round, const InputReading& reading);

// Computes every round, oldest first, after the checks between rounds (adjustment_rounds.h).
[[nodiscard]] std::vector<RoundOutcome> calculate_rounds(const AdjustmentCase& adjustment, const InputReading& reading);

// The rounds the documents list (the combined workbook's history sheet, the review opinion's table):
// every round of a case adjusted more than once, computed as calculate_rounds does; none for a case of
// one round, whose documents need no history.
[[nodiscard]] std::vector<RoundOutcome> rounds_to_list(const AdjustmentCase& adjustment, const InputReading& reading);

// The sum of the rounds' adjustment amounts: how far the contract amount has moved in all.
[[nodiscard]] Decimal cumulative_adjustment_amount(const std::vector<RoundOutcome>& outcomes);

// The last round as the one-round commands compute it: the case itself when its section gives the
// applicable price base, else the round with the base worked out from its progress records.
[[nodiscard]] AdjustmentCase resolved_last_round(const AdjustmentCase& adjustment, const InputReading& reading);

}  // namespace semir
