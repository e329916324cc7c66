#include "calc_engine/index_adjustment.h"

#include "calc_engine/base_point.h"
#include "calc_engine/law_rules.h"

#include <stdexcept>

namespace semir {

std::string_view cost_category_value(CostCategory category) {
    switch (category) {
        case CostCategory::A: return "A";
        case CostCategory::B1: return "B'";
        case CostCategory::B2: return "B''";
        case CostCategory::C: return "C";
        case CostCategory::D: return "D";
        case CostCategory::E: return "E";
        case CostCategory::F: return "F";
        case CostCategory::G1: return "G1";
        case CostCategory::G2: return "G2";
        case CostCategory::G3: return "G3";
        case CostCategory::G4: return "G4";
        case CostCategory::G5: return "G5";
        case CostCategory::H: return "H";
        case CostCategory::I: return "I";
        case CostCategory::J: return "J";
        case CostCategory::K: return "K";
        case CostCategory::L: return "L";
        case CostCategory::M: return "M";
        case CostCategory::N: return "N";
        case CostCategory::Z: return "Z";
    }
    // Reached only by a value outside the listed members, such as one cast from an integer.
    return "";
}

// Searches through the texts of cost_category_value, so they are kept in one place; a member left
// out of ALL_COST_CATEGORIES would print but could not be read back.
std::optional<CostCategory> cost_category_from_value(std::string_view value) {
    for (const CostCategory category : ALL_COST_CATEGORIES) {
        if (cost_category_value(category) == value) {
            return category;
        }
    }
    return std::nullopt;
}

Decimal calc_category_weight(const Decimal& amount, const Decimal& net_construction_cost) {
    if (net_construction_cost.is_zero()) {
        throw std::invalid_argument("순공사금액은 0이 될 수 없습니다");
    }
    return amount / net_construction_cost;
}

// A ratio, not a difference: 100 to 105 gives 1.05. The one is taken off once, at the end, from
// the sum over the categories.
Decimal calc_index_change_rate(const Decimal& base_index, const Decimal& compare_index) {
    if (base_index.is_zero()) {
        throw std::invalid_argument("기준시점지수는 0이 될 수 없습니다");
    }
    return compare_index / base_index;
}

Decimal calc_base_date_coefficient(const Decimal& weight, const Decimal& index_change_rate) {
    return weight * index_change_rate;
}

Decimal calc_h_category_amount(const Decimal& labor_cost_a_amount, const Decimal& rate) {
    return labor_cost_a_amount * rate;
}

Decimal calc_i_category_amount(const Decimal& direct_labor_cost, const Decimal& material_cost,
                               const Decimal& standard_market_price_total, const Decimal& rate) {
    return (direct_labor_cost + material_cost + standard_market_price_total) * rate;
}

namespace {

// Keeps the inputs beside the three derived figures so that the working can be shown. A zero net
// cost or base index throws before a record is returned.
CostCategoryResult category_result(CostCategory category, const Decimal& amount, const Decimal& net_construction_cost,
                                   const Decimal& base_index, const Decimal& compare_index) {
    CostCategoryResult result;
    result.category = category;
    result.weight = calc_category_weight(amount, net_construction_cost);
    result.index_change_rate = calc_index_change_rate(base_index, compare_index);
    result.base_date_coefficient = calc_base_date_coefficient(result.weight, result.index_change_rate);
    result.amount = amount;
    result.base_index = base_index;
    result.compare_index = compare_index;
    return result;
}

}  // namespace

IndexAdjustmentResult calc_index_adjustment(const IndexAdjustmentInput& data) {
    IndexAdjustmentResult result;
    std::vector<CostCategoryResult>& categories = result.category_results;
    categories.reserve(data.entries.size() + 3);
    for (const CostCategoryEntry& entry : data.entries) {
        categories.push_back(category_result(entry.category, entry.amount, data.net_construction_cost, entry.base_index,
                                             entry.compare_index));
    }

    // H (산재보험료) follows labour: derived from the labour amount and moved by the labour index.
    if (!data.industrial_accident_insurance_rate.is_zero() || !data.labor_cost_amount.is_zero()) {
        // Either figure alone opens this branch: a labour amount with a zero rate still lists H,
        // with amount and weight zero. The labour base index must then be nonzero, or the ratio
        // throws.
        categories.push_back(category_result(
            CostCategory::H, calc_h_category_amount(data.labor_cost_amount, data.industrial_accident_insurance_rate),
            data.net_construction_cost, data.labor_base_index, data.labor_compare_index));
    }
    // I (산업안전보건관리비) exists only with a rate; it is moved by the labour index as well.
    if (!data.industrial_safety_management_rate.is_zero()) {
        // The rate applies to the sum of the three costs: 200 + 300 + 100 at 0.02 gives an amount
        // of 12.
        categories.push_back(category_result(
            CostCategory::I,
            calc_i_category_amount(data.direct_labor_cost, data.material_cost, data.standard_market_price_total,
                                   data.industrial_safety_management_rate),
            data.net_construction_cost, data.labor_base_index, data.labor_compare_index));
    }

    // Z takes the share left over and is treated as unchanged (rate exactly 1).
    Decimal weight_sum;
    // Both sums run over the entered and the derived categories, before the residual joins the
    // list.
    Decimal amount_sum;
    for (const CostCategoryResult& category : categories) {
        weight_sum += category.weight;
        amount_sum += category.amount;
    }
    CostCategoryResult residual;
    residual.category = RESIDUAL_CATEGORY;
    // Amounts of 400 and 500 in a net cost of 1,000 leave a weight of 0.1 and an amount of 100.
    // Categories that add up to more than the net cost make both negative.
    residual.weight = Decimal(1) - weight_sum;
    residual.amount = data.net_construction_cost - amount_sum;
    residual.index_change_rate = Decimal(1);
    residual.base_date_coefficient = residual.weight;
    categories.push_back(std::move(residual));

    // With weights 0.4 at ratio 1.1, 0.5 at ratio 1 and a residual of 0.1, the sum is 0.44 + 0.5 +
    // 0.1 = 1.04, so K is 0.04.
    Decimal coefficient_sum;
    for (const CostCategoryResult& category : categories) {
        coefficient_sum += category.base_date_coefficient;
    }
    // Five places for the index method (four in the item method), toward zero.
    store_outcome(conclude_adjustment(coefficient_sum - Decimal(1), INDEX_K_PLACES, data.applicable_price_base,
                                      contract_terms_of(data)),
                  result);
    // Has to follow store_outcome, which replaces the whole requirement check and would drop a
    // warning added earlier.
    add_base_point_warning(data, result.requirement_check);
    // 시행령 제64조제2항 / 제73조제2항: one method per contract, and the index method only when the
    // contract names it.
    if (!data.index_method_in_contract) {
        // Advisory like the other messages: K and the amounts stand as computed.
        result.requirement_check.warnings.push_back(
            "계약서에 지수조정률 적용이 명시되지 않음: 지수조정률은 계약서에 명시된 경우에만 적용할 수 있음 (" +
            law_rule_texts(get_law_rule(data.law_mode)).decree_citation + "제2항)");
    }
    result.net_construction_cost = data.net_construction_cost;
    result.applicable_price_base = data.applicable_price_base;
    return result;
}

}  // namespace semir
