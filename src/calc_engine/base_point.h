#pragma once
// The base point (기준시점) of an adjustment: the day whose prices and indices the adjustment rate is
// measured from. 국가를 당사자로 하는 계약에 관한 법률 시행령 제64조제1항 and 지방자치단체를 당사자로 하는
// 계약에 관한 법률 시행령 제73조제1항 (both read 2026-12-18) measure the item and the index adjustment
// rate from the bid date (입찰일); for a negotiated contract (수의계약) from the contract date, and from
// the second adjustment on from the previous adjustment base date. The 90 days of the period
// requirement still run from the contract date or the previous base date: that count stays with
// check_requirements.
//
// This is the one place that decides the base point: the item and index methods (their warning), the
// index look-ups ("지수 자동조회") and the base-date finder all ask it.

#include "calc_engine/common.h"

#include <optional>
#include <string>

namespace semir {

struct BasePoint {
    Date date;
    // A competitive contract without a bid date: the contract date stands in, and the result says so.
    bool bid_date_missing = false;
};

// Throws std::invalid_argument when neither a previous adjustment date nor a contract date is given.
[[nodiscard]] BasePoint adjustment_base_point(ContractKind contract_kind, const std::optional<Date>& bid_date,
                                              const std::optional<Date>& contract_date,
                                              const std::optional<Date>& last_adjustment_date);

// The base point of anything that names the four terms alike (the common contract data, a method's input).
template <class Source>
[[nodiscard]] BasePoint adjustment_base_point(const Source& from) {
    return adjustment_base_point(from.contract_kind, from.bid_date, from.contract_date, from.last_adjustment_date);
}

// What a result says when the contract date stood in for a missing bid date; nothing otherwise.
[[nodiscard]] std::optional<std::string> base_point_warning(const BasePoint& point, LawMode law_mode);

// Copies the two terms that only the base point reads (the contract kind and the bid date).
template <class Source, class Target>
void copy_base_point_terms(const Source& from, Target& to) {
    to.contract_kind = from.contract_kind;
    to.bid_date = from.bid_date;
}

// Appends the base point's warning, if any, to a method's eligibility messages (after the period and
// fluctuation messages). `Input` names the base point's terms and its regime alike.
template <class Input>
void add_base_point_warning(const Input& input, RequirementCheck& check) {
    if (std::optional<std::string> warning = base_point_warning(adjustment_base_point(input), input.law_mode)) {
        check.warnings.push_back(std::move(*warning));
    }
}

}  // namespace semir
