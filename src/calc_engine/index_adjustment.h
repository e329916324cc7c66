#pragma once
// Index adjustment-rate method (지수조정율): the net construction cost is split into cost categories
// (비목군), each weighted by its share and moved by its price-index change. H and I are derived from
// auxiliary inputs; Z takes up the remaining share and is treated as unchanged.

#include "calc_engine/common.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace semir {

enum class CostCategory { A, B1, B2, C, D, E, F, G1, G2, G3, G4, G5, H, I, J, K, L, M, N, Z };

// Every member in declaration order (the order of the index tab's table).
inline constexpr std::array<CostCategory, 20> ALL_COST_CATEGORIES{
    CostCategory::A,  CostCategory::B1, CostCategory::B2, CostCategory::C,  CostCategory::D,
    CostCategory::E,  CostCategory::F,  CostCategory::G1, CostCategory::G2, CostCategory::G3,
    CostCategory::G4, CostCategory::G5, CostCategory::H,  CostCategory::I,  CostCategory::J,
    CostCategory::K,  CostCategory::L,  CostCategory::M,  CostCategory::N,  CostCategory::Z,
};
// Derived from auxiliary inputs, never entered. Constant-initialised so that tables built during
// static initialisation in other files can use it safely.
inline constexpr std::array<CostCategory, 2> AUTO_CALCULATED_CATEGORIES{CostCategory::H, CostCategory::I};
[[nodiscard]] constexpr bool is_auto_calculated_category(CostCategory category) {
    for (const CostCategory derived : AUTO_CALCULATED_CATEGORIES) {
        if (derived == category) return true;
    }
    return false;
}
inline constexpr CostCategory RESIDUAL_CATEGORY = CostCategory::Z;

// The category code shown to the user: "A", "B'", "B''", "C", ..., "Z".
[[nodiscard]] std::string_view cost_category_value(CostCategory category);
[[nodiscard]] std::optional<CostCategory> cost_category_from_value(std::string_view value);

struct CostCategoryEntry {
    CostCategory category = CostCategory::A;
    Decimal amount;      // won
    Decimal base_index;  // never 0
    Decimal compare_index;
};

struct CostCategoryResult {
    CostCategory category = CostCategory::A;
    Decimal weight;                 // amount / net construction cost
    Decimal index_change_rate;      // compare / base
    Decimal base_date_coefficient;  // weight x rate
    // What the weight and the rate were computed from, for the reports: the entered or derived amount
    // (for Z the net construction cost the other categories leave), and the two indices (absent for Z,
    // which is treated as unchanged).
    Decimal amount;
    std::optional<Decimal> base_index;
    std::optional<Decimal> compare_index;
};

struct IndexAdjustmentInput {
    std::vector<CostCategoryEntry> entries;
    Decimal net_construction_cost;  // never 0
    Decimal applicable_price_base;
    Decimal advance_payment_rate;
    LawMode law_mode = DEFAULT_LAW_MODE;
    ContractKind contract_kind = DEFAULT_CONTRACT_KIND;  // with bid_date, decides the base point
    std::optional<Date> bid_date;
    std::optional<Date> contract_date;
    std::optional<Date> last_adjustment_date;
    std::optional<Date> adjustment_base_date;
    bool is_disaster_exception = false;
    // Whether the contract names the index method (계약서에 지수조정률 적용 명시). The decree allows it
    // only then; without it the result carries a warning.
    bool index_method_in_contract = false;
    Decimal direct_labor_cost;
    Decimal material_cost;
    Decimal standard_market_price_total;
    Decimal industrial_accident_insurance_rate;
    Decimal industrial_safety_management_rate;
    Decimal labor_cost_amount;
    Decimal labor_base_index{1};
    Decimal labor_compare_index{1};
};

struct IndexAdjustmentResult {
    std::vector<CostCategoryResult> category_results;  // entries, then H, then I, then Z
    Decimal adjustment_rate_k;                         // truncated toward zero to 5 places
    Decimal adjustment_amount;
    Decimal advance_payment_deduction;
    Decimal final_adjustment_amount;
    bool is_increase = false;
    RequirementCheck requirement_check;
    // The two amounts of the input the figures above rest on, for the reports.
    Decimal net_construction_cost;
    Decimal applicable_price_base;
};

[[nodiscard]] Decimal calc_category_weight(const Decimal& amount, const Decimal& net_construction_cost);
[[nodiscard]] Decimal calc_index_change_rate(const Decimal& base_index, const Decimal& compare_index);
[[nodiscard]] Decimal calc_base_date_coefficient(const Decimal& weight, const Decimal& index_change_rate);
// H = A x 산재보험료율
[[nodiscard]] Decimal calc_h_category_amount(const Decimal& labor_cost_a_amount, const Decimal& rate);
// I = (직접노무비 + 재료비 + 표준시장단가 합) x 산업안전보건관리비율
[[nodiscard]] Decimal calc_i_category_amount(const Decimal& direct_labor_cost, const Decimal& material_cost,
                                             const Decimal& standard_market_price_total, const Decimal& rate);
[[nodiscard]] IndexAdjustmentResult calc_index_adjustment(const IndexAdjustmentInput& data);

}  // namespace semir
