#include "calc_engine/applicable_amount.h"

#include "calc_engine/adjustment_rounds.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace semir {
namespace {

Decimal planned_at(const std::vector<PlannedProgress>& planned, Date date) {
    // The schedule may be typed in any order: the latest point not after the date counts.
    std::optional<PlannedProgress> latest;
    for (const PlannedProgress& point : planned) {
        if (point.date <= date && (!latest || latest->date <= point.date)) latest = point;
    }
    return latest ? latest->cumulative_amount : Decimal();
}

}  // namespace

ApplicableAmountResult calc_applicable_amount(const ProgressRecords& records, Date base_date, Date claim_date) {
    check_claim_date(base_date, claim_date);
    ApplicableAmountResult result;
    result.contract_amount = records.contract_amount;
    result.planned_at_base_date = planned_at(records.planned, base_date);
    result.actual_at_base_date = records.actual_at_base_date;
    result.owner_delay = records.owner_delay;
    result.excluded_progress = records.owner_delay ? records.actual_at_base_date
                                                   : std::max(result.planned_at_base_date, records.actual_at_base_date);
    for (const ProgressPayment& payment : records.payments) {
        if (base_date < payment.date && payment.date < claim_date && !payment.provisional) {
            result.settled_payments += payment.amount;
        }
    }
    // Paid work after the base date follows the work done by it: what the payments bring the done work
    // to, beyond the progress already left out, is left out as well.
    const Decimal settled_progress = records.actual_at_base_date + result.settled_payments;
    result.settled_beyond_excluded = std::max(settled_progress - result.excluded_progress, Decimal());
    result.applicable_amount = records.contract_amount - result.excluded_progress - result.settled_beyond_excluded;
    if (result.applicable_amount.is_negative()) {
        throw std::invalid_argument(
            "제외할 기성(" + (result.excluded_progress + result.settled_beyond_excluded).format(0) + "원)이 계약금액(" +
            records.contract_amount.format(0) + "원)보다 커서 물가변동적용대가를 구할 수 없습니다");
    }
    return result;
}

}  // namespace semir
