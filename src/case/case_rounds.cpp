/*
 * Moves a case between its two shapes: the last round lying open in the case's own sections with
 * the older ones in earlier_rounds, and a plain list of rounds, oldest first. last_round_of packs
 * the open sections into a CaseRound and show_round unpacks one, so the two must cover the same
 * fields; a field missing from either would be lost on the way. The day a round counts from is
 * derived from its predecessor when the list is turned into a case.
 */
#include "case/case_rounds.h"

#include <stdexcept>
#include <utility>

namespace semir {
namespace {

CaseRound last_round_of(const AdjustmentCase& adjustment) {
    CaseRound round;
    round.adjustment_base_date = adjustment.context.adjustment_base_date;
    round.claim_date = adjustment.claim_date;
    round.item = adjustment.item;
    round.index = adjustment.index;
    round.service = adjustment.service;
    round.single_item = adjustment.single_item;
    round.progress = adjustment.progress;
    round.last_adjustment_date = adjustment.context.last_adjustment_date;
    return round;
}

void show_round(CaseRound round, AdjustmentCase& adjustment) {
    adjustment.context.adjustment_base_date = std::move(round.adjustment_base_date);
    adjustment.context.last_adjustment_date = std::move(round.last_adjustment_date);
    adjustment.claim_date = std::move(round.claim_date);
    adjustment.item = std::move(round.item);
    adjustment.index = std::move(round.index);
    adjustment.service = std::move(round.service);
    adjustment.single_item = std::move(round.single_item);
    adjustment.progress = std::move(round.progress);
}

}  // namespace

AdjustmentCase case_of_rounds(CaseContext context, std::vector<CaseRound> rounds) {
    if (rounds.empty()) throw std::logic_error("case_of_rounds: no round");
    std::string start = context.last_adjustment_date;
    for (CaseRound& round : rounds) {
        // exchange hands this round the day held so far and keeps its own base date for the next.
        // With a file date of 2024-01-01 and base dates 2024-06-01 and 2025-02-01, the rounds
        // count from 2024-01-01 and 2024-06-01.
        round.last_adjustment_date = std::exchange(start, round.adjustment_base_date);
    }
    AdjustmentCase adjustment;
    adjustment.context = std::move(context);
    show_round(std::move(rounds.back()), adjustment);
    rounds.pop_back();
    adjustment.earlier_rounds = std::move(rounds);
    return adjustment;
}

std::vector<CaseRound> case_rounds(const AdjustmentCase& adjustment) {
    std::vector<CaseRound> rounds = adjustment.earlier_rounds;
    rounds.push_back(last_round_of(adjustment));
    return rounds;
}

CaseContext file_context(const AdjustmentCase& adjustment) {
    CaseContext context = adjustment.context;
    if (!adjustment.earlier_rounds.empty()) {
        // The case's context holds the last round's starting day, put there by show_round, so the
        // file's day is taken back from the oldest round.
        context.last_adjustment_date = adjustment.earlier_rounds.front().last_adjustment_date;
    }
    return context;
}

bool written_with_rounds(const AdjustmentCase& adjustment) {
    return !adjustment.earlier_rounds.empty() || !adjustment.claim_date.empty() || adjustment.progress.has_value();
}

InputReading last_round_reading(const AdjustmentCase& adjustment, const InputReading& reading) {
    if (!written_with_rounds(adjustment)) return reading;
    // The number counts from 1: with one earlier round, the last is number 2.
    return reading.in_round(adjustment.earlier_rounds.size() + 1);
}

AdjustmentCase round_case(const AdjustmentCase& adjustment, std::size_t round) {
    std::vector<CaseRound> rounds = case_rounds(adjustment);
    if (round >= rounds.size()) throw std::out_of_range("round_case: no such round");
    AdjustmentCase one;
    one.context = adjustment.context;
    show_round(std::move(rounds[round]), one);
    return one;
}

void keep_rounds(const AdjustmentCase& shown, AdjustmentCase& read_back) {
    read_back.claim_date = shown.claim_date;
    read_back.progress = shown.progress;
    read_back.earlier_rounds = shown.earlier_rounds;
}

}  // namespace semir
