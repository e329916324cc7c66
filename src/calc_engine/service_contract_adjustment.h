#pragma once
// Labour-based service contracts (용역): per-job pricing with the statutory truncations, and the
// adjustment totals carried in two columns (base = 물가변동적용대가, change = 등락폭) through overhead,
// technical fee, direct expenses and VAT. Every whole-won step rounds toward minus infinity; only K and
// the final amount are truncated toward zero.

#include "calc_engine/common.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace semir {

// One job as planned and performed (the rows of sheet "10.적용대가산출근거").
struct PersonnelTracking {
    std::string name;
    std::string unit;
    Decimal total_quantity;         // D
    Decimal contract_time_price;    // A, surveyed at the contract date
    Decimal contract_book_price;    // B, from the contract's priced breakdown
    Decimal adjustment_time_price;  // C, surveyed at the adjustment base date
    Decimal planned_quantity;
    Decimal actual_quantity;
    Decimal completed_quantity;
};

struct ApplicablePriceResult {
    PersonnelTracking tracking;
    Decimal total_amount;         // total quantity x B
    Decimal excluded_quantity;    // max(planned, actual, completed)
    Decimal excluded_amount;      // B x excluded quantity
    Decimal applicable_quantity;  // total - excluded (N)
    Decimal applicable_amount;    // total amount - excluded amount
};

// One job of sheet "5조정율산출표".
struct PersonnelItem {
    std::string name;
    Decimal quantity;
    Decimal contract_time_price;    // A
    Decimal contract_book_price;    // B
    Decimal adjustment_time_price;  // C
    std::string unit = "개월";
};

struct PersonnelItemResult {
    PersonnelItem item;
    Decimal fluctuation_rate_d;   // TRUNC((C-A)/A, 4)
    Decimal unit_price_change_e;  // INT(B x d)
    Decimal amount_change;        // INT(quantity x e)
    Decimal adjusted_price_f;     // B + e
    Decimal base_amount;          // quantity x B, not rounded
};

struct DirectExpenseItem {
    std::string name;
    Decimal rate;  // fraction of the direct labour cost
};

// (name, whole-won amount)
using NamedAmount = std::pair<std::string, Decimal>;

struct ServiceAdjustmentInput {
    std::vector<PersonnelItem> personnel_items;
    Decimal overhead_rate = Decimal::parse("0.749");
    Decimal technical_fee_rate = Decimal::parse("0.145");
    std::vector<DirectExpenseItem> direct_expense_items;
    Decimal vat_rate = Decimal::parse("0.1");
    Decimal advance_payment_rate;
    LawMode law_mode = DEFAULT_LAW_MODE;
    std::optional<Date> contract_date;
    std::optional<Date> last_adjustment_date;
    std::optional<Date> adjustment_base_date;
    bool is_disaster_exception = false;
};

struct ServiceAdjustmentResult {
    std::vector<PersonnelItemResult> personnel_results;
    Decimal direct_labor_cost_amount_change;  // ①
    Decimal direct_labor_cost_base;
    Decimal overhead_amount_change;  // ②
    Decimal overhead_base;
    Decimal technical_fee_amount_change;  // ③
    Decimal technical_fee_base;
    std::vector<NamedAmount> direct_expense_amount_changes;  // ④
    std::vector<NamedAmount> direct_expense_bases;
    Decimal subtotal_amount_change;
    Decimal subtotal_base;
    Decimal vat_amount_change;
    Decimal vat_base;
    Decimal total_amount_change;
    Decimal applicable_price_base;
    Decimal adjustment_rate_k;  // truncated toward zero to 4 places
    Decimal adjustment_amount;
    Decimal advance_payment_deduction;
    Decimal final_adjustment_amount;  // truncated toward zero to a multiple of 10^5 won
    bool is_increase = false;
    RequirementCheck requirement_check;
};

// Optional inputs of the whole chain, with their defaults.
struct ServiceAdjustmentOptions {
    Decimal overhead_rate = Decimal::parse("0.749");
    Decimal technical_fee_rate = Decimal::parse("0.145");
    std::optional<std::vector<DirectExpenseItem>> direct_expense_items;  // absent = none
    Decimal vat_rate = Decimal::parse("0.1");
    Decimal advance_payment_rate;
    LawMode law_mode = DEFAULT_LAW_MODE;
    std::optional<Date> contract_date;
    std::optional<Date> last_adjustment_date;
    std::optional<Date> adjustment_base_date;
    bool is_disaster_exception = false;
};

struct FullServiceAdjustmentResult {
    std::vector<ApplicablePriceResult> tracking_results;
    ServiceAdjustmentResult service_result;
    Decimal overhead_rate;
    Decimal technical_fee_rate;
    std::vector<DirectExpenseItem> direct_expense_items;
    Decimal vat_rate;
    Decimal advance_payment_rate;
};

// Whole won toward minus infinity, as a spreadsheet's INT.
[[nodiscard]] Decimal _int_floor(const Decimal& value);
[[nodiscard]] ApplicablePriceResult calc_applicable_price(const PersonnelTracking& tracking);
[[nodiscard]] PersonnelItem tracking_to_personnel_item(const PersonnelTracking& tracking);
// Throws std::invalid_argument when A is 0.
[[nodiscard]] PersonnelItemResult calc_personnel_item(const PersonnelItem& item);
// The direct labour cost ① as the jobs are priced one by one: the change column sums the whole-won
// job changes, the base column the unrounded quantity x B.
struct DirectLaborCost {
    std::size_t jobs = 0;
    Decimal amount_change;
    Decimal base;

    void add(const PersonnelItemResult& priced);
};

// Everything after ①: overhead, technical fee, direct expenses, VAT, K and the final amount, from the
// labour cost summed over every job. calc_service_adjustment prices the jobs and then calls this; a
// caller that prices them one at a time keeps the sum itself. personnel_results stay empty and
// data.personnel_items is not read. Throws std::invalid_argument when no job was priced.
[[nodiscard]] ServiceAdjustmentResult calc_service_totals(const DirectLaborCost& labor,
                                                          const ServiceAdjustmentInput& data);
[[nodiscard]] ServiceAdjustmentResult calc_service_adjustment(const ServiceAdjustmentInput& data);

// The job of sheet 5 that a tracked job becomes: its quantity still subject to adjustment, priced.
[[nodiscard]] PersonnelItem personnel_item_of(const PersonnelTracking& tracking,
                                              const ApplicablePriceResult& applicable);
// The input of the totals that the whole chain builds from its options (no jobs in it).
[[nodiscard]] ServiceAdjustmentInput service_input_of(const ServiceAdjustmentOptions& options);
// The whole chain's result from the labour cost summed over its jobs, with the rates it used:
// tracking_results and the service result's personnel_results stay empty.
[[nodiscard]] FullServiceAdjustmentResult calc_full_service_totals(const DirectLaborCost& labor,
                                                                   const ServiceAdjustmentOptions& options);
[[nodiscard]] FullServiceAdjustmentResult calc_full_service_adjustment(const std::vector<PersonnelTracking>& trackings,
                                                                       const ServiceAdjustmentOptions& options = {});

}  // namespace semir
