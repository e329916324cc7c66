/*
 * Compares the claim date, or today when no claim is filed, with the completion date and returns
 * at most one warning, which ends in a shared sentence on the deadline. A missing completion date
 * ends the check first, and a filed claim is judged without looking at today.
 */
#include "calc_engine/claim_deadline.h"

#include <string_view>

namespace semir {
namespace {

std::string_view general_conditions(LawMode law_mode) {
    return law_mode == LawMode::NATIONAL ? "공사계약 일반조건 제22조"
                                         : "지방자치단체 공사계약 일반조건, 물가변동으로 인한 계약금액의 조정";
}

std::string deadline_text(LawMode law_mode) {
    return "준공대가(장기계속계약은 차수별 준공대가)를 받기 전에 조정을 신청해야 조정금액을 받을 수 있습니다 (" +
           std::string(general_conditions(law_mode)) + ")";
}

}  // namespace

std::vector<std::string> claim_deadline_warnings(LawMode law_mode, const std::optional<Date>& completion_date,
                                                 const std::optional<Date>& claim_date, Date today) {
    if (!completion_date) return {};
    const std::string completion = format_date(*completion_date);
    if (claim_date) {
        if (*claim_date <= *completion_date) return {};
        return {"조정신청일(" + format_date(*claim_date) + ")이 준공예정일(" + completion +
                ")보다 늦습니다: 준공대가를 받기 전의 신청인지 확인하십시오. " + deadline_text(law_mode)};
    }
    // Zero on the completion day itself, which still warns as 0 days left; with a notice of 30
    // days, 30 warns and 31 stays silent.
    const long long left = days_between(today, *completion_date);
    if (left < 0) {
        return {"준공예정일(" + completion + ")이 지났는데 조정신청일이 없습니다: " + deadline_text(law_mode)};
    }
    if (left <= CLAIM_DEADLINE_NOTICE_DAYS) {
        return {"준공예정일(" + completion + ")까지 " + std::to_string(left) +
                "일 남았습니다: " + deadline_text(law_mode)};
    }
    return {};
}

}  // namespace semir
