#pragma once
// Shared vocabulary of the adjustment engine: the two contract-law regimes, the common contract data,
// and the three rules every adjustment method applies the same way (truncation, the eligibility check,
// the advance-payment deduction).

#include "platform/text/date.h"
#include "platform/text/decimal.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace semir {

// The regime that governs a contract. The display text identifies the member (the panel stores it).
enum class LawMode { NATIONAL, LOCAL };
inline constexpr LawMode DEFAULT_LAW_MODE = LawMode::LOCAL;

// The decimal places the adjustment rate K is cut to, toward zero: four in the item and service
// methods, five in the index method. The screen and the documents show K with exactly these places.
inline constexpr int ITEM_K_PLACES = 4;
inline constexpr int SERVICE_K_PLACES = 4;
inline constexpr int INDEX_K_PLACES = 5;

// "국가계약법" / "지방계약법".
[[nodiscard]] std::string_view law_mode_value(LawMode mode);
// The member whose value text this is, or nothing.
[[nodiscard]] std::optional<LawMode> law_mode_from_value(std::string_view value);

// How the contractor was chosen. It decides the base point of the first adjustment: a competitively
// bid contract measures its prices from the bid date, a negotiated one from the contract date. The
// display text identifies the member, as with LawMode.
enum class ContractKind { COMPETITIVE, NEGOTIATED };
inline constexpr ContractKind DEFAULT_CONTRACT_KIND = ContractKind::COMPETITIVE;

// "경쟁입찰" / "수의계약".
[[nodiscard]] std::string_view contract_kind_value(ContractKind kind);
[[nodiscard]] std::optional<ContractKind> contract_kind_from_value(std::string_view value);

struct LawRule;

struct RequirementCheck {
    bool meets_fluctuation_requirement = false;
    bool meets_period_requirement = false;
    long long elapsed_days = 0;           // negative when the base date lies before the start date
    std::vector<std::string> warnings;    // period message first, fluctuation message second
    LawMode law_mode = DEFAULT_LAW_MODE;  // the regime whose rule was checked, for the texts shown
};

struct ContractContext {
    std::string project_name;
    std::string contractor_name;
    LawMode law_mode = DEFAULT_LAW_MODE;
    ContractKind contract_kind = DEFAULT_CONTRACT_KIND;
    std::optional<Date> bid_date;  // 입찰일; absent for a negotiated contract or when not known
    std::optional<Date> contract_date;
    Decimal contract_amount;  // won
    std::optional<Date> last_adjustment_date;
    std::optional<Date> adjustment_base_date;
    std::optional<Date> completion_date;  // 준공(예정)일 (금차 준공일): the claim deadline's warnings
    Decimal advance_payment_rate;         // fraction, 0.3 = 30 %
    Decimal advance_payment_amount;       // won; carried, read by no computation
    bool is_disaster_exception = false;   // 천재지변 또는 원자재 가격 급등: lifts the 90 days
    std::string reviewer_title = "책임건설사업관리기술인";
    std::string reviewer_name;
};

// Copies the contract terms every method reads (the regime, the contract, previous-adjustment and
// base dates, force majeure and the advance-payment rate) from `from` into `to`. Both name them
// alike: the common contract data or the service options on one side, a method's input or options
// on the other.
template <class Source, class Target>
void copy_contract_terms(const Source& from, Target& to) {
    to.advance_payment_rate = from.advance_payment_rate;
    to.law_mode = from.law_mode;
    to.contract_date = from.contract_date;
    to.last_adjustment_date = from.last_adjustment_date;
    to.adjustment_base_date = from.adjustment_base_date;
    to.is_disaster_exception = from.is_disaster_exception;
}

// The contract terms that decide how an adjustment ends: the advance-payment deduction and the
// eligibility check. Filled from a method's input with copy_contract_terms.
struct ContractTerms {
    Decimal advance_payment_rate;
    LawMode law_mode = DEFAULT_LAW_MODE;
    std::optional<Date> contract_date;
    std::optional<Date> last_adjustment_date;
    std::optional<Date> adjustment_base_date;
    bool is_disaster_exception = false;
};

template <class Source>
[[nodiscard]] ContractTerms contract_terms_of(const Source& from) {
    ContractTerms terms;
    copy_contract_terms(from, terms);
    return terms;
}

// How every method ends once its rate is known, under the names its result record uses.
struct AdjustmentOutcome {
    Decimal adjustment_rate_k;  // truncated toward zero
    Decimal adjustment_amount;  // applicable price base x K, exact
    Decimal advance_payment_deduction;
    Decimal final_adjustment_amount;  // amount - deduction, then the method's own cut if it has one
    bool is_increase = false;
    RequirementCheck requirement_check;
};

// A method's own rounding of the amount finally claimed (the service method cuts to 10^5 won).
using FinalAmountCut = Decimal (*)(const Decimal& amount);

// K is the untruncated rate cut toward zero to `rate_places`; the amount is the applicable price
// base times K; a rise deducts the advance payment's share; the eligibility check runs on K.
// Throws std::invalid_argument as check_requirements does.
[[nodiscard]] AdjustmentOutcome conclude_adjustment(const Decimal& untruncated_rate, int rate_places,
                                                    const Decimal& applicable_price_base, const ContractTerms& terms,
                                                    FinalAmountCut final_cut = nullptr);

// Moves the outcome into a result record that names its fields alike.
template <class Result>
void store_outcome(AdjustmentOutcome&& outcome, Result& result) {
    result.adjustment_rate_k = std::move(outcome.adjustment_rate_k);
    result.adjustment_amount = std::move(outcome.adjustment_amount);
    result.advance_payment_deduction = std::move(outcome.advance_payment_deduction);
    result.final_adjustment_amount = std::move(outcome.final_adjustment_amount);
    result.is_increase = outcome.is_increase;
    result.requirement_check = std::move(outcome.requirement_check);
}

// Truncation toward zero to `places` decimal places (negative: to a multiple of 10^-places).
// K is truncated at 4 (item, service) or 5 (index) places; the service final amount at -5.
// A result of zero is a plain zero, never -0.0000.
[[nodiscard]] Decimal truncate_decimal(const Decimal& value, int places);

// The value, with a zero's sign dropped: decimal arithmetic keeps the sign of a negative value that
// truncates or multiplies to zero (-0.00003 cut to four places is -0.0000), and a result that is
// zero must not show as "-0.00%" or "-0원" anywhere.
[[nodiscard]] Decimal without_negative_zero(const Decimal& value);

// Advisory eligibility: at least the regime's period since the start date (the previous adjustment
// date, else the contract date) unless force majeure lifts it, and |K| at least the regime's
// fluctuation rate. Throws std::invalid_argument when the start date or the base date is missing.
[[nodiscard]] RequirementCheck check_requirements(const Decimal& adjustment_rate,
                                                  const std::optional<Date>& contract_date,
                                                  const std::optional<Date>& last_adjustment_date,
                                                  const std::optional<Date>& adjustment_base_date,
                                                  const LawRule& law_rule, bool is_disaster_exception = false);

// A fall carries no deduction (the advance bought at the earlier, higher prices); a rise deducts
// amount x rate, exact.
[[nodiscard]] Decimal calc_advance_payment_deduction(const Decimal& adjustment_amount,
                                                     const Decimal& advance_payment_rate);

}  // namespace semir
