/*
 * Builds the case that opens a contract's next adjustment round. The existing rounds are computed
 * first, because what is handed on (adjusted prices, the contract amount after the round) exists
 * only as results; the new base date is then checked against the last round. That round's method
 * decides which section is carried over, with its closing figures becoming the new starting
 * figures, while the progress record starts afresh around the new contract amount. The given case
 * is left unchanged: the result is assembled from its rounds plus the new one.
 */
#include "case/next_round.h"

#include "calc_engine/adjustment_rounds.h"
#include "calc_engine/law_rules.h"
#include "case/case_rounds.h"
#include "case/round_calculation.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace semir {
namespace {

// The quantity done by the new base date for each row of `previous` (by its 순번), none for a row the
// list leaves out. Refuses a 순번 no row has, and a quantity larger than what remained of the row.
std::vector<Decimal> done_by_row(const RoundOutcome& previous, const std::vector<ItemRowResult>& rows,
                                 const DoneQuantities& done, const InputReading& reading) {
    std::vector<Decimal> quantities;
    // An empty list yields an empty vector, not a zero per row; otherwise there is one entry for
    // each row, in row order.
    if (done.empty()) return quantities;
    const InputReading in_round = reading.in_round(previous.number);
    std::size_t matched = 0;
    quantities.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ItemRow& row = rows[i].row;
        const auto found = done.find(row.seq);
        if (found == done.end()) {
            // The placeholder keeps quantities[i] paired with rows[i]; without it later quantities
            // would slide onto the wrong rows.
            quantities.emplace_back();
            continue;
        }
        ++matched;
        // Finishing a row exactly is allowed: 1.5 done of 1.5 remaining passes, 1.6 is refused.
        if (found->second > row.remaining_qty) {
            in_round.refuse("item.rows[" + std::to_string(i) + "].remaining_qty",
                            "순번 " + row.seq + " " + row.name + "의 수행수량 " + found->second.to_string() +
                                "이 남은 수량 " + row.remaining_qty.to_string() + "보다 많습니다");
        }
        quantities.push_back(found->second);
    }
    if (matched != done.size()) {
        for (const auto& entry : done) {
            const std::string& seq = entry.first;
            const bool known =
                std::any_of(rows.begin(), rows.end(), [&](const ItemRowResult& r) { return r.row.seq == seq; });
            if (!known) in_round.refuse("item.rows", "수행수량의 순번 " + seq + "에 해당하는 품목 행이 없습니다");
        }
    }
    return quantities;
}

ItemSection carried_item(const ItemSection& previous, const ItemAdjustmentResult& result,
                         const std::vector<Decimal>& done) {
    ItemSection item = previous;
    // The round calculation writes a worked-out amount into this member. Left in place, it would
    // count as typed and the new round would reuse the old amount.
    item.applicable_price_base.clear();
    item.rows.clear();
    for (const ItemRow& row : carry_item_rows(result.row_results, done)) {
        item.rows.push_back(item_row_texts(row));
    }
    return item;
}

IndexSection carried_index(IndexSection index) {
    index.applicable_price_base.clear();
    for (CategoryTexts& entry : index.entries) entry.base_index = entry.compare_index;
    index.labor_base_index = index.labor_compare_index;
    return index;
}

SingleItemSection carried_single_item(SingleItemSection single_item) {
    for (SingleItemMaterialTexts& material : single_item.materials) {
        material.bid_unit_price = material.adjustment_unit_price;
    }
    return single_item;
}

// Starts from an empty record, so whatever else the previous progress held is dropped.
ProgressTexts carried_progress(const std::optional<ProgressTexts>& previous, const Decimal& contract_amount) {
    ProgressTexts progress;
    if (previous) progress.planned = previous->planned;  // the approved schedule holds on
    // An amount given here overrides the running contract amount when the round is computed, so it
    // must be the one after the last round.
    progress.contract_amount = contract_amount.to_string();
    return progress;
}

}  // namespace

AdjustmentCase with_next_round(const AdjustmentCase& adjustment, Date base_date, const InputReading& reading,
                               const DoneQuantities& done) {
    const std::vector<RoundOutcome> outcomes = calculate_rounds(adjustment, reading);
    const RoundOutcome& last = outcomes.back();
    // Both sides of the check go without a claim date. The base date can be dereferenced because
    // the calculation refuses a round that has none.
    const RoundTerms previous{*last.context.adjustment_base_date, std::nullopt, last.method};
    try {
        check_round(previous, RoundTerms{base_date, std::nullopt, last.method}, get_law_rule(last.context.law_mode),
                    last.context.is_disaster_exception);
    } catch (const std::invalid_argument& refused) {
        // The new round is in no file yet: the message names it, not a member.
        const std::string message = reading.in_round(outcomes.size() + 1).round_prefix() + refused.what();
        if (reading.is_desktop()) throw InputError(message);
        throw CaseFileError(message);
    }
    CaseRound next;
    next.adjustment_base_date = format_date(base_date);
    const auto* item = std::get_if<ItemAdjustmentResult>(&last.result);
    if (!done.empty() && item == nullptr) {
        reading.in_round(last.number).refuse({}, "수행수량은 품목조정률 회차에만 줄 수 있습니다");
    }
    // round_method admits exactly one section per round, so the optional matching the method is
    // filled and the last branch can only be a single-item round.
    if (item != nullptr) {
        next.item = carried_item(*last.round.item, *item, done_by_row(last, item->row_results, done, reading));
    } else if (last.method == RoundMethod::INDEX) {
        next.index = carried_index(*last.round.index);
    } else {
        next.single_item = carried_single_item(*last.round.single_item);
    }
    next.progress = carried_progress(last.round.progress, last.contract_amount_after);

    std::vector<CaseRound> rounds = case_rounds(adjustment);
    rounds.push_back(std::move(next));
    return case_of_rounds(file_context(adjustment), std::move(rounds));
}

}  // namespace semir
