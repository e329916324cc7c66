#pragma once
// A contract adjusted again and again: the rounds (1회차, 2회차, ...) and what one round hands to the
// next.
//
// 국가를 당사자로 하는 계약에 관한 법률 시행령 제64조 and 지방자치단체를 당사자로 하는 계약에 관한 법률
// 시행령 제73조제1항 (read 2026-12-18) count a second and later adjustment from the previous adjustment
// base date: its prices are the base of the next round, and a round may not follow the previous one
// within 90 days unless force majeure or a sudden rise of raw-material prices lifts the period (⑤).
// A contract keeps the method its terms name (품목조정률 unless the contractor asked for 지수조정률
// when contracting), so an index round never follows an item round nor the other way round.

#include "calc_engine/common.h"
#include "calc_engine/item_adjustment.h"

#include <optional>
#include <string_view>
#include <vector>

namespace semir {

enum class RoundMethod { ITEM, INDEX, SERVICE, SINGLE_ITEM };

// "item", "index", "service", "single_item": the name of the method's section in a case file.
[[nodiscard]] std::string_view round_method_key(RoundMethod method);
// "품목조정률", "지수조정률", "용역", "단품조정": what the history shows.
[[nodiscard]] std::string_view round_method_label(RoundMethod method);

// What the checks between rounds read of a round.
struct RoundTerms {
    Date adjustment_base_date;
    std::optional<Date> claim_date;  // 조정신청일; absent while not yet filed
    RoundMethod method = RoundMethod::ITEM;
};

// Throws std::invalid_argument "조정신청일(…)이 조정기준일(…)보다 앞설 수 없습니다".
void check_claim_date(Date adjustment_base_date, Date claim_date);

// Refuses (std::invalid_argument, Korean message) a round that cannot follow `previous`: a base date
// within the regime's period of the previous one unless `is_disaster_exception`, a claim date before
// its base date, or a method other than the contract's. `previous` is absent for the first round.
void check_round(const std::optional<RoundTerms>& previous, const RoundTerms& round, const LawRule& rule,
                 bool is_disaster_exception);

// The rows of the next item round: the contract unit price a becomes the adjusted price f, the bid-time
// price b the price c the previous round was measured at; c stays as it was until the user gives the
// price at the new base date. The remaining quantity drops by the quantity done since the previous
// base date (`done_quantities`, one per row, or empty when none is known yet).
[[nodiscard]] std::vector<ItemRow> carry_item_rows(const std::vector<ItemRowResult>& previous,
                                                   const std::vector<Decimal>& done_quantities = {});

// The contract amount after a round: the amount it adjusted plus its adjustment amount (the advance
// payment deduction reduces what is paid, not the contract amount).
[[nodiscard]] Decimal contract_amount_after(const Decimal& contract_amount, const Decimal& adjustment_amount);

}  // namespace semir
