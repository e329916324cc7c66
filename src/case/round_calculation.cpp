/*
 * Computes a case's rounds in order, since each one starts from the contract amount the one before
 * it left. For each round the loop settles the method, checks its terms against the previous
 * round's, fills in an empty applicable price base from the progress records, runs the engine for
 * the method and copies the common figures out of the result. Refusals by the checks arrive as
 * std::invalid_argument and are turned into refusals naming the round. The public functions are
 * thin layers over this loop, which keeps no state between calls.
 */
#include "case/round_calculation.h"

#include "calc_engine/claim_deadline.h"
#include "calc_engine/law_rules.h"
#include "case/case_rounds.h"
#include "case/typed_text.h"
#include "platform/text/clock.h"
#include "platform/text/utf8_text.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace semir {
namespace {

// The pointer leads into `round` itself, so an amount written through it is what the calculation
// then reads. A null pointer means the method has no such member to fill.
std::string* applicable_price_base_of(AdjustmentCase& round, RoundMethod method) {
    if (method == RoundMethod::ITEM && round.item) return &round.item->applicable_price_base;
    if (method == RoundMethod::INDEX && round.index) return &round.index->applicable_price_base;
    return nullptr;
}

RoundMethodResult calculate(RoundMethod method, const AdjustmentCase& round, const ContractContext& context,
                            const InputReading& reading) {
    switch (method) {
        case RoundMethod::ITEM: return calculate_item(build_item_input(*round.item, context, reading), reading);
        case RoundMethod::INDEX: return calc_index_adjustment(build_index_input(*round.index, context, reading));
        case RoundMethod::SINGLE_ITEM:
        case RoundMethod::SERVICE: break;
    }
    // Reached for a single-item round only: round_method refuses service rounds and never returns
    // SERVICE.
    return calc_single_item_adjustment(build_single_item_input(*round.single_item, context, reading));
}

void take_figures(RoundOutcome& outcome) {
    std::visit(
        [&](const auto& result) {
            outcome.adjustment_amount = result.adjustment_amount;
            outcome.advance_payment_deduction = result.advance_payment_deduction;
            outcome.final_adjustment_amount = result.final_adjustment_amount;
            // SingleItemResult is left out at compile time, so its adjustment_rate_k stays nullopt
            // instead of showing a zero rate.
            if constexpr (!std::is_same_v<std::decay_t<decltype(result)>, SingleItemResult>) {
                outcome.adjustment_rate_k = result.adjustment_rate_k;
            }
        },
        outcome.result);
    // The whole adjustment amount moves the contract amount; the advance payment deduction does
    // not enter here.
    outcome.contract_amount_after = contract_amount_after(outcome.contract_amount_before, outcome.adjustment_amount);
}

// Rounds up to and including `last` (from 0).
std::vector<RoundOutcome> calculate_up_to(const AdjustmentCase& adjustment, std::size_t last,
                                          const InputReading& reading) {
    const std::vector<CaseRound> rounds = case_rounds(adjustment);
    std::vector<RoundOutcome> outcomes;
    std::optional<RoundTerms> previous;
    const bool listed = written_with_rounds(adjustment);
    // `last` is an index and is included: 2 computes three rounds. The second condition stops at
    // the end of a shorter list.
    for (std::size_t i = 0; i <= last && i < rounds.size(); ++i) {
        RoundOutcome outcome;
        outcome.number = i + 1;
        // What the round holds is named under its place in the file's list of rounds.
        const InputReading in_round = listed ? reading.in_round(outcome.number) : reading;
        outcome.method = round_method(rounds[i], in_round);
        outcome.round = round_case(adjustment, i);
        outcome.context = build_contract_context(outcome.round.context, reading);
        if (!outcome.context.adjustment_base_date) in_round.refuse("adjustment_base_date", "조정기준일이 없습니다");
        const RoundTerms terms{*outcome.context.adjustment_base_date,
                               build_claim_date(outcome.round.claim_date, in_round), outcome.method};
        try {
            check_round(previous, terms, get_law_rule(outcome.context.law_mode), outcome.context.is_disaster_exception);
        } catch (const std::invalid_argument& refused) {
            in_round.refuse({}, refused.what());
        }
        // Set only after the check, which must see the terms of the round before; the first round
        // is checked against nullopt.
        previous = terms;
        outcome.contract_amount_before =
            outcomes.empty() ? outcome.context.contract_amount : outcomes.back().contract_amount_after;
        // Taken from outcome.round, the copy the calculation reads and the caller receives, so the
        // case passed in keeps its empty base.
        std::string* base = applicable_price_base_of(outcome.round, outcome.method);
        // A base of nothing but white space counts as empty. A typed base wins, and the progress
        // records are then not read at all.
        if (base != nullptr && trim_unicode_space(*base).empty() && outcome.round.progress) {
            if (!terms.claim_date)
                in_round.refuse("claim_date", "진행 기록으로 물가변동적용대가를 구하려면 조정신청일이 필요합니다");
            const ProgressRecords records =
                build_progress_records(*outcome.round.progress, outcome.contract_amount_before, in_round);
            try {
                outcome.applicable_amount =
                    calc_applicable_amount(records, terms.adjustment_base_date, *terms.claim_date);
            } catch (const std::invalid_argument& refused) {
                in_round.refuse("progress", refused.what());
            }
            // A contract amount written in the progress record replaces the one handed on, and so
            // also shifts the amount after this round that the next one starts from.
            if (!outcome.round.progress->contract_amount.empty()) {
                outcome.contract_amount_before = records.contract_amount;
            }
            *base = outcome.applicable_amount->applicable_amount.to_string();
        }
        outcome.result = calculate(outcome.method, outcome.round, outcome.context, in_round);
        std::visit(
            [&](auto& result) {
                // The warnings depend on today's date, so the same case can give different ones on
                // another day.
                add_claim_deadline_warnings(result, outcome.context, terms.claim_date, clock_today());
            },
            outcome.result);
        take_figures(outcome);
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

}  // namespace

RoundMethod round_method(const CaseRound& round, const InputReading& reading) {
    // Tested before the sections are counted, so a service round is refused even when it also
    // holds another section.
    if (round.service) reading.refuse({}, "용역 방법은 회차별 조정을 하지 않습니다");
    const int sections =
        int(round.item.has_value()) + int(round.index.has_value()) + int(round.single_item.has_value());
    if (sections == 0) reading.refuse({}, "조정 방법(item, index, single_item)이 없습니다");
    if (sections > 1) reading.refuse({}, "한 회차에는 조정 방법이 하나만 있어야 합니다");
    if (round.item) return RoundMethod::ITEM;
    if (round.index) return RoundMethod::INDEX;
    return RoundMethod::SINGLE_ITEM;
}

// The earlier rounds take indices 0 to n-1, so their count n is the index of the latest round.
std::vector<RoundOutcome> calculate_rounds(const AdjustmentCase& adjustment, const InputReading& reading) {
    return calculate_up_to(adjustment, adjustment.earlier_rounds.size(), reading);
}

std::vector<RoundOutcome> rounds_to_list(const AdjustmentCase& adjustment, const InputReading& reading) {
    if (adjustment.earlier_rounds.empty()) return {};
    return calculate_rounds(adjustment, reading);
}

// Adds the amounts before the advance payment deduction, matching what moves the contract amount
// from round to round.
Decimal cumulative_adjustment_amount(const std::vector<RoundOutcome>& outcomes) {
    Decimal sum;
    for (const RoundOutcome& outcome : outcomes) sum += outcome.adjustment_amount;
    return sum;
}

AdjustmentCase resolved_last_round(const AdjustmentCase& adjustment, const InputReading& reading) {
    if (adjustment.earlier_rounds.empty() && !adjustment.progress) return adjustment;
    const auto typed = [](const auto& section) {
        return section && !trim_unicode_space(section->applicable_price_base).empty();
    };
    if (!adjustment.progress || typed(adjustment.item) || typed(adjustment.index)) return adjustment;
    // The earlier rounds have to be computed too, because the last round's contract amount, from
    // which its base is worked out, may come from them.
    std::vector<RoundOutcome> outcomes = calculate_up_to(adjustment, adjustment.earlier_rounds.size(), reading);
    return std::move(outcomes.back().round);
}

}  // namespace semir
