#pragma once
// The deadline of a claim for a price-fluctuation adjustment.
//
// 공사계약 일반조건(기획재정부 계약예규) 제22조 (물가변동으로 인한 계약금액의 조정), and the local
// government's general conditions alike: an increase is paid only on the contractor's claim, and the
// claim must be filed before the 준공대가 is received (in a long-term continuing contract, before the
// 준공대가 of the 차수 the work belongs to); a claim filed later gets nothing. Read 2026-12-18 in the
// practitioners' notes that quote it (전기신문 "계약금액 조정 청구 ... 준공대가(장기계속계약에 있어서는 각
// 차수별 준공대가) 수령 전", 대한전문건설신문 on the 청구 기한).
//
// The day the 준공대가 is paid is not typed: the program knows the completion date (준공예정일, of this
// 차수 in a long-term contract) the payment follows. So it warns and never refuses: a claim dated after
// the completion, or no claim yet while the completion has passed or is near.

#include "calc_engine/common.h"

#include <optional>
#include <string>
#include <vector>

namespace semir {

// How many days before the completion date a claim not yet filed is called due.
inline constexpr int CLAIM_DEADLINE_NOTICE_DAYS = 30;

// The warnings for one round: `claim_date` is its 조정신청일 (absent while not filed), `today` the
// program's clock. None when `completion_date` is absent.
[[nodiscard]] std::vector<std::string> claim_deadline_warnings(LawMode law_mode,
                                                               const std::optional<Date>& completion_date,
                                                               const std::optional<Date>& claim_date, Date today);

// Adds those warnings to a result's own list (the eligibility check's, or the single-item result's),
// where the screen, the workbooks, the review opinion and semir-cli show them.
template <class Result>
void add_claim_deadline_warnings(Result& result, const ContractContext& context, const std::optional<Date>& claim_date,
                                 Date today) {
    std::vector<std::string> added =
        claim_deadline_warnings(context.law_mode, context.completion_date, claim_date, today);
    std::vector<std::string>* warnings = nullptr;
    if constexpr (requires { result.requirement_check.warnings; }) {
        warnings = &result.requirement_check.warnings;
    } else {
        warnings = &result.warnings;
    }
    warnings->insert(warnings->end(), added.begin(), added.end());
}

}  // namespace semir
