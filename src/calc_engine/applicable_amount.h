#pragma once
// The 물가변동적용대가: the part of the contract amount an adjustment applies to, worked out from the
// progress records instead of being typed.
//
// 국가를 당사자로 하는 계약에 관한 법률 시행령 제64조 (and 지방자치단체를 당사자로 하는 계약에 관한 법률
// 시행령 제73조) apply the adjustment rate to "계약금액 중 조정기준일 이후에 이행되는 부분의 대가" (read
// 2026-12-18). Practice, as the ministry's and 조달청's replies put it (회제 41301-625, 2002-05-08;
// 조달청 국민신문고 reply of 2019-05-07, 공개번호 198000; read 2026-12-18 with practitioners' notes at
// csr.co.kr/prices/9_1_11.htm and 9_1_7.htm):
// - the work that the approved schedule (공사공정예정표) planned before the base date is left out even
//   when it was not done; only a delay the contractor is not answerable for (the owner's fault, force
//   majeure) keeps the late work in, and then only the work actually done is left out;
// - progress paid after the base date but before the claim (조정신청일) is settled (확정 기성대가) and
//   is left out too, unless it was paid provisionally (개산급);
// - but only the paid progress beyond what is already left out: work that the schedule planned
//   before the base date and that was done late is left out once, not a second time when it is paid.

#include "calc_engine/common.h"

#include <vector>

namespace semir {

// One point of the approved schedule: the cumulative amount planned to be done by `date`.
struct PlannedProgress {
    Date date;
    Decimal cumulative_amount;  // won
};

// One progress payment (기성대가) of work done after the base date.
struct ProgressPayment {
    Date date;
    Decimal amount;            // won
    bool provisional = false;  // paid as 개산급: stays within the applicable amount
};

struct ProgressRecords {
    Decimal contract_amount;  // the contract amount the round adjusts (after any earlier round)
    std::vector<PlannedProgress> planned;
    Decimal actual_at_base_date;  // cumulative amount actually done by the base date
    std::vector<ProgressPayment> payments;
    bool owner_delay = false;  // the delay was the owner's fault or force majeure
};

// Every term of the amount, for the sheet that shows the working.
struct ApplicableAmountResult {
    Decimal contract_amount;
    Decimal planned_at_base_date;  // the last planned cumulative amount dated on or before the base date
    Decimal actual_at_base_date;
    bool owner_delay = false;
    Decimal excluded_progress;        // larger of planned and actual; actual alone under an owner's delay
    Decimal settled_payments;         // paid after the base date, before the claim, not 개산급
    Decimal settled_beyond_excluded;  // the part of those payments not already left out
    Decimal applicable_amount;        // contract amount - excluded progress - settled beyond excluded
};

// Throws std::invalid_argument with a Korean message when the claim date lies before the base date
// or when the progress left out exceeds the contract amount.
[[nodiscard]] ApplicableAmountResult calc_applicable_amount(const ProgressRecords& records, Date base_date,
                                                            Date claim_date);

}  // namespace semir
