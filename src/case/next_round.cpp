#include "case/next_round.h"

#include "calc_engine/adjustment_rounds.h"
#include "calc_engine/law_rules.h"
#include "case/case_rounds.h"
#include "case/round_calculation.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace semir {
namespace {

ItemSection carried_item(const ItemSection& previous, const ItemAdjustmentResult& result) {
    ItemSection item = previous;
    item.applicable_price_base.clear();
    item.rows.clear();
    for (const ItemRow& row : carry_item_rows(result.row_results)) {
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

ProgressTexts carried_progress(const std::optional<ProgressTexts>& previous, const Decimal& contract_amount) {
    ProgressTexts progress;
    if (previous) progress.planned = previous->planned;  // the approved schedule holds on
    progress.contract_amount = contract_amount.to_string();
    return progress;
}

}  // namespace

AdjustmentCase with_next_round(const AdjustmentCase& adjustment, Date base_date, const InputReading& reading) {
    const std::vector<RoundOutcome> outcomes = calculate_rounds(adjustment, reading);
    const RoundOutcome& last = outcomes.back();
    const RoundTerms previous{*last.context.adjustment_base_date, std::nullopt, last.method};
    try {
        check_round(previous, RoundTerms{base_date, std::nullopt, last.method}, get_law_rule(last.context.law_mode),
                    last.context.is_disaster_exception);
    } catch (const std::invalid_argument& refused) {
        if (reading.is_desktop()) throw InputError(refused.what());
        throw CaseFileError(refused.what());
    }
    CaseRound next;
    next.adjustment_base_date = format_date(base_date);
    if (const auto* item = std::get_if<ItemAdjustmentResult>(&last.result)) {
        next.item = carried_item(*last.round.item, *item);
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
