/*
 * Holds the rules that link one adjustment round of a contract to the next. A new round is checked
 * against its own claim date and then against the previous round's method and base date, and a
 * breach is thrown as std::invalid_argument with a Korean message. Carrying rows forward turns the
 * results of one item round into the input of the next.
 */
#include "calc_engine/adjustment_rounds.h"

#include "calc_engine/law_rules.h"

#include <stdexcept>
#include <string>

namespace semir {
namespace {

// Item, index and service are the contract's one method; a single-item adjustment stands beside any.
bool same_contract_method(RoundMethod first, RoundMethod second) {
    return first == second || first == RoundMethod::SINGLE_ITEM || second == RoundMethod::SINGLE_ITEM;
}

}  // namespace

std::string_view round_method_key(RoundMethod method) {
    switch (method) {
        case RoundMethod::ITEM: return "item";
        case RoundMethod::INDEX: return "index";
        case RoundMethod::SERVICE: return "service";
        case RoundMethod::SINGLE_ITEM: return "single_item";
    }
    // Reached only by a value outside the enum, which is treated as the item method.
    return "item";
}

std::string_view round_method_label(RoundMethod method) {
    switch (method) {
        case RoundMethod::ITEM: return "품목조정률";
        case RoundMethod::INDEX: return "지수조정률";
        case RoundMethod::SERVICE: return "용역";
        case RoundMethod::SINGLE_ITEM: return "단품조정";
    }
    return "품목조정률";
}

void check_claim_date(Date adjustment_base_date, Date claim_date) {
    if (claim_date < adjustment_base_date) {
        throw std::invalid_argument("조정신청일(" + format_date(claim_date) + ")이 조정기준일(" +
                                    format_date(adjustment_base_date) + ")보다 앞설 수 없습니다");
    }
}

// The claim date is checked before the early return, so it binds a first round as well; the method
// and period rules need a previous round. Force majeure lifts the period rule alone.
void check_round(const std::optional<RoundTerms>& previous, const RoundTerms& round, const LawRule& rule,
                 bool is_disaster_exception) {
    if (round.claim_date) check_claim_date(round.adjustment_base_date, *round.claim_date);
    if (!previous) return;
    if (!same_contract_method(previous->method, round.method)) {
        throw std::invalid_argument("한 계약은 같은 방법으로 조정합니다: 이전 회차가 " +
                                    std::string(round_method_label(previous->method)) + " 방법이라 " +
                                    std::string(round_method_label(round.method)) + " 방법으로 조정할 수 없습니다");
    }
    const long long elapsed = days_between(previous->adjustment_base_date, round.adjustment_base_date);
    // With a requirement of 90 days, 89 elapsed days are refused and 90 pass; a base date before
    // the previous one gives a negative count and is refused too.
    if (!is_disaster_exception && elapsed < rule.period_requirement_days) {
        throw std::invalid_argument("직전 조정기준일(" + format_date(previous->adjustment_base_date) + ")로부터 " +
                                    std::to_string(elapsed) + "일 경과: 직전 조정기준일부터 " +
                                    std::to_string(rule.period_requirement_days) +
                                    "일 이내에는 다시 조정할 수 없습니다 (천재지변 등 불가항력 사유가 아니면)");
    }
}

// Quantities are matched to rows by position; an empty list means that no quantity is deducted.
std::vector<ItemRow> carry_item_rows(const std::vector<ItemRowResult>& previous,
                                     const std::vector<Decimal>& done_quantities) {
    if (!done_quantities.empty() && done_quantities.size() != previous.size()) {
        throw std::invalid_argument("수행수량은 품목마다 하나씩 있어야 합니다");
    }
    std::vector<ItemRow> rows;
    rows.reserve(previous.size());
    for (std::size_t i = 0; i < previous.size(); ++i) {
        ItemRow row = previous[i].row;
        // The adjusted price becomes the new contract price, and the price used at the last
        // adjustment becomes the new starting price, so the next round measures only the movement
        // since then.
        row.contract_unit_price = previous[i].adjusted_unit_price_f;
        row.bid_unit_price = previous[i].row.adjustment_unit_price;
        // A row with 100 remaining and 30 done goes on with 70.
        if (!done_quantities.empty()) row.remaining_qty = row.remaining_qty - done_quantities[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

Decimal contract_amount_after(const Decimal& contract_amount, const Decimal& adjustment_amount) {
    return contract_amount + adjustment_amount;
}

}  // namespace semir
