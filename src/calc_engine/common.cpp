/*
 * Turns an untruncated rate into a finished adjustment: the rate is cut to K, K times the price
 * base gives the amount, a rise loses the advance payment's share, and the eligibility check runs
 * on the same K. Failing a requirement adds a warning and leaves the amounts as computed, so a
 * caller has to read the check beside them; missing dates throw instead. The texts that identify
 * regime and contract kind are matched here as well, with one set of constants for both
 * directions.
 */
#include "calc_engine/common.h"

#include "calc_engine/law_rules.h"
#include "platform/text/number_text.h"

#include <stdexcept>

namespace semir {

namespace {

constexpr std::string_view NATIONAL_VALUE = "국가계약법";
constexpr std::string_view LOCAL_VALUE = "지방계약법";
constexpr std::string_view COMPETITIVE_VALUE = "경쟁입찰";
constexpr std::string_view NEGOTIATED_VALUE = "수의계약";

}  // namespace

std::string_view law_mode_value(LawMode mode) { return mode == LawMode::NATIONAL ? NATIONAL_VALUE : LOCAL_VALUE; }

// The match is exact: a text with a stray space gives nothing, not the default regime.
std::optional<LawMode> law_mode_from_value(std::string_view value) {
    if (value == NATIONAL_VALUE) {
        return LawMode::NATIONAL;
    }
    if (value == LOCAL_VALUE) {
        return LawMode::LOCAL;
    }
    return std::nullopt;
}

std::string_view contract_kind_value(ContractKind kind) {
    return kind == ContractKind::NEGOTIATED ? NEGOTIATED_VALUE : COMPETITIVE_VALUE;
}

std::optional<ContractKind> contract_kind_from_value(std::string_view value) {
    if (value == COMPETITIVE_VALUE) return ContractKind::COMPETITIVE;
    if (value == NEGOTIATED_VALUE) return ContractKind::NEGOTIATED;
    return std::nullopt;
}

Decimal truncate_decimal(const Decimal& value, int places) { return without_negative_zero(value.truncated(places)); }

// A nonzero negative value passes unchanged; only a zero that carries a sign is negated.
Decimal without_negative_zero(const Decimal& value) { return value.is_zero() && value.sign_bit() ? -value : value; }

RequirementCheck check_requirements(const Decimal& adjustment_rate, const std::optional<Date>& contract_date,
                                    const std::optional<Date>& last_adjustment_date,
                                    const std::optional<Date>& adjustment_base_date, const LawRule& law_rule,
                                    bool is_disaster_exception) {
    // The period runs from the previous adjustment when there was one, else from the contract.
    const std::optional<Date>& start_date = last_adjustment_date ? last_adjustment_date : contract_date;
    if (!start_date || !adjustment_base_date) {
        throw std::invalid_argument("계약체결일(또는 직전조정기준일)과 조정기준일이 필요합니다");
    }

    RequirementCheck check;
    check.law_mode = law_rule.law_mode;
    // The start day itself is not counted: from 1 March to 30 May is 90 days, which meets a period
    // of 90.
    check.elapsed_days = days_between(*start_date, *adjustment_base_date);
    // A base date before the start date gives a negative count, which fails here like one that is
    // too short.
    const bool period_met = check.elapsed_days >= law_rule.period_requirement_days;
    // 천재지변 또는 원자재 가격 급등 (시행령 제64조⑤ / 제73조⑤) lifts the period requirement only; the fluctuation
    // requirement still applies.
    check.meets_period_requirement = period_met || is_disaster_exception;
    if (!check.meets_period_requirement) {
        check.warnings.push_back("기간요건 미충족: 기준일(" + format_date(*start_date) + ")로부터 " +
                                 std::to_string(check.elapsed_days) + "일 경과 (요건 " +
                                 law_rule_texts(law_rule).period +
                                 " 이상, 천재지변 또는 원자재 가격 급등 사유가 아니면 조정 신청 불가)");
    }

    // "이상": a rate exactly at the threshold qualifies, and a fall counts like a rise.
    check.meets_fluctuation_requirement = adjustment_rate.abs() >= law_rule.fluctuation_requirement_rate;
    // Tested apart from the period, so one check can collect both messages, the period's first.
    if (!check.meets_fluctuation_requirement) {
        // K reads with every place its method keeps, as on the screen and in the documents.
        check.warnings.push_back("변동요건 미충족: 산출된 조정율 " + cut_rate_text(adjustment_rate) + "가 요건 " +
                                 cut_rate_text(law_rule.fluctuation_requirement_rate) + " 미만이라 계약금액 조정 불가");
    }
    return check;
}

Decimal calc_advance_payment_deduction(const Decimal& adjustment_amount, const Decimal& advance_payment_rate) {
    // A decrease deducts nothing: the advance was spent at the earlier, higher prices.
    if (adjustment_amount <= Decimal(0)) {
        return Decimal(0);
    }
    return adjustment_amount * advance_payment_rate;
}

AdjustmentOutcome conclude_adjustment(const Decimal& untruncated_rate, int rate_places,
                                      const Decimal& applicable_price_base, const ContractTerms& terms,
                                      FinalAmountCut final_cut) {
    AdjustmentOutcome outcome;
    // K is cut before it is used, so the amount and the threshold test see the same figure:
    // 0.04999 at four places becomes 0.0499 and misses a requirement of 0.05, although rounding
    // would have reached it.
    outcome.adjustment_rate_k = truncate_decimal(untruncated_rate, rate_places);
    outcome.adjustment_amount = applicable_price_base * outcome.adjustment_rate_k;
    outcome.advance_payment_deduction =
        calc_advance_payment_deduction(outcome.adjustment_amount, terms.advance_payment_rate);
    outcome.final_adjustment_amount = outcome.adjustment_amount - outcome.advance_payment_deduction;
    // Works on what is left after the deduction; the amount and the deduction stay exact, so their
    // difference can deviate from the final amount by the part cut off.
    if (final_cut != nullptr) outcome.final_adjustment_amount = final_cut(outcome.final_adjustment_amount);
    outcome.requirement_check =
        check_requirements(outcome.adjustment_rate_k, terms.contract_date, terms.last_adjustment_date,
                           terms.adjustment_base_date, get_law_rule(terms.law_mode), terms.is_disaster_exception);
    // Read from the amount, not from K: a price base of zero is no increase even when K is
    // positive.
    outcome.is_increase = outcome.adjustment_amount > Decimal(0);
    return outcome;
}

}  // namespace semir
