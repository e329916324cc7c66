/*
 * Picks the one day that prices are measured from, in the order previous adjustment, bid date,
 * contract date, and turns a contract date that stood in for a missing bid date into a warning
 * text.
 */
#include "calc_engine/base_point.h"

#include "calc_engine/law_rules.h"

#include <stdexcept>

namespace semir {

BasePoint adjustment_base_point(ContractKind contract_kind, const std::optional<Date>& bid_date,
                                const std::optional<Date>& contract_date,
                                const std::optional<Date>& last_adjustment_date) {
    // From the second adjustment on, whatever the kind of contract.
    if (last_adjustment_date) return BasePoint{*last_adjustment_date, false};
    if (contract_kind == ContractKind::COMPETITIVE && bid_date) return BasePoint{*bid_date, false};
    // A negotiated contract gets here even with a bid date typed in; that date counts for a
    // competitive one alone.
    if (!contract_date)
        throw std::invalid_argument("계약체결일(또는 직전조정기준일)이 없어 기준시점을 정할 수 없습니다");
    return BasePoint{*contract_date, contract_kind == ContractKind::COMPETITIVE};
}

std::optional<std::string> base_point_warning(const BasePoint& point, LawMode law_mode) {
    if (!point.bid_date_missing) return std::nullopt;
    return "입찰일이 입력되지 않아 계약체결일(" + format_date(point.date) +
           ")을 기준시점으로 하여 기준지수(기준단가)를 적용함: 경쟁입찰 계약의 기준시점은 입찰일임 (" +
           law_rule_texts(get_law_rule(law_mode)).decree_citation + "제1항)";
}

}  // namespace semir
