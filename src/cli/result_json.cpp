#include "cli/result_json.h"

#include <string>
#include <vector>

namespace semir::cli {

namespace {

template <typename T>
Json list_json(const std::vector<T>& values) {
    Json list = Json::array();
    for (const T& value : values) list.push_back(to_json(value));
    return list;
}

Json named_amounts_json(const std::vector<NamedAmount>& values) {
    Json list = Json::array();
    for (const auto& [name, amount] : values) list.push_back(Json::array({name, to_json(amount)}));
    return list;
}

}  // namespace

Json to_json(const Decimal& value) { return value.to_string(); }

Json to_json(const std::optional<Date>& value) {
    if (!value) return nullptr;
    return format_date(*value);
}

Json to_json(LawMode value) { return std::string(law_mode_value(value)); }

Json to_json(CostCategory value) { return std::string(cost_category_value(value)); }

Json to_json(const RequirementCheck& value) {
    Json out = Json::object();
    out["meets_fluctuation_requirement"] = value.meets_fluctuation_requirement;
    out["meets_period_requirement"] = value.meets_period_requirement;
    out["elapsed_days"] = value.elapsed_days;
    out["warnings"] = value.warnings;
    return out;
}

Json to_json(const ContractContext& value) {
    Json out = Json::object();
    out["project_name"] = value.project_name;
    out["contractor_name"] = value.contractor_name;
    out["law_mode"] = to_json(value.law_mode);
    out["contract_date"] = to_json(value.contract_date);
    out["contract_amount"] = to_json(value.contract_amount);
    out["last_adjustment_date"] = to_json(value.last_adjustment_date);
    out["adjustment_base_date"] = to_json(value.adjustment_base_date);
    out["advance_payment_rate"] = to_json(value.advance_payment_rate);
    out["advance_payment_amount"] = to_json(value.advance_payment_amount);
    out["is_disaster_exception"] = value.is_disaster_exception;
    out["reviewer_title"] = value.reviewer_title;
    out["reviewer_name"] = value.reviewer_name;
    return out;
}

Json to_json(const ItemRow& value) {
    Json out = Json::object();
    out["name"] = value.name;
    out["remaining_qty"] = to_json(value.remaining_qty);
    out["contract_unit_price"] = to_json(value.contract_unit_price);
    out["bid_unit_price"] = to_json(value.bid_unit_price);
    out["adjustment_unit_price"] = to_json(value.adjustment_unit_price);
    return out;
}

Json to_json(const ItemRowResult& value) {
    Json out = Json::object();
    out["row"] = to_json(value.row);
    out["fluctuation_rate_d"] = to_json(value.fluctuation_rate_d);
    out["unit_price_change_e"] = to_json(value.unit_price_change_e);
    out["rule_applied"] = value.rule_applied;
    out["adjusted_unit_price_f"] = to_json(value.adjusted_unit_price_f);
    out["amount_change"] = to_json(value.amount_change);
    return out;
}

Json to_json(const ItemAdjustmentResult& value) {
    Json out = Json::object();
    out["row_results"] = list_json(value.row_results);
    out["base_amount_change"] = to_json(value.base_amount_change);
    out["total_amount_change"] = to_json(value.total_amount_change);
    out["adjustment_rate_k"] = to_json(value.adjustment_rate_k);
    out["adjustment_amount"] = to_json(value.adjustment_amount);
    out["advance_payment_deduction"] = to_json(value.advance_payment_deduction);
    out["final_adjustment_amount"] = to_json(value.final_adjustment_amount);
    out["is_increase"] = value.is_increase;
    out["requirement_check"] = to_json(value.requirement_check);
    return out;
}

Json to_json(const CostCategoryResult& value) {
    Json out = Json::object();
    out["category"] = to_json(value.category);
    out["weight"] = to_json(value.weight);
    out["index_change_rate"] = to_json(value.index_change_rate);
    out["base_date_coefficient"] = to_json(value.base_date_coefficient);
    return out;
}

Json to_json(const IndexAdjustmentResult& value) {
    Json out = Json::object();
    out["category_results"] = list_json(value.category_results);
    out["adjustment_rate_k"] = to_json(value.adjustment_rate_k);
    out["adjustment_amount"] = to_json(value.adjustment_amount);
    out["advance_payment_deduction"] = to_json(value.advance_payment_deduction);
    out["final_adjustment_amount"] = to_json(value.final_adjustment_amount);
    out["is_increase"] = value.is_increase;
    out["requirement_check"] = to_json(value.requirement_check);
    return out;
}

Json to_json(const PersonnelTracking& value) {
    Json out = Json::object();
    out["name"] = value.name;
    out["unit"] = value.unit;
    out["total_quantity"] = to_json(value.total_quantity);
    out["contract_time_price"] = to_json(value.contract_time_price);
    out["contract_book_price"] = to_json(value.contract_book_price);
    out["adjustment_time_price"] = to_json(value.adjustment_time_price);
    out["planned_quantity"] = to_json(value.planned_quantity);
    out["actual_quantity"] = to_json(value.actual_quantity);
    out["completed_quantity"] = to_json(value.completed_quantity);
    return out;
}

Json to_json(const ApplicablePriceResult& value) {
    Json out = Json::object();
    out["tracking"] = to_json(value.tracking);
    out["total_amount"] = to_json(value.total_amount);
    out["excluded_quantity"] = to_json(value.excluded_quantity);
    out["excluded_amount"] = to_json(value.excluded_amount);
    out["applicable_quantity"] = to_json(value.applicable_quantity);
    out["applicable_amount"] = to_json(value.applicable_amount);
    return out;
}

Json to_json(const PersonnelItem& value) {
    Json out = Json::object();
    out["name"] = value.name;
    out["quantity"] = to_json(value.quantity);
    out["contract_time_price"] = to_json(value.contract_time_price);
    out["contract_book_price"] = to_json(value.contract_book_price);
    out["adjustment_time_price"] = to_json(value.adjustment_time_price);
    out["unit"] = value.unit;
    return out;
}

Json to_json(const PersonnelItemResult& value) {
    Json out = Json::object();
    out["item"] = to_json(value.item);
    out["fluctuation_rate_d"] = to_json(value.fluctuation_rate_d);
    out["unit_price_change_e"] = to_json(value.unit_price_change_e);
    out["amount_change"] = to_json(value.amount_change);
    out["adjusted_price_f"] = to_json(value.adjusted_price_f);
    out["base_amount"] = to_json(value.base_amount);
    return out;
}

Json to_json(const DirectExpenseItem& value) {
    Json out = Json::object();
    out["name"] = value.name;
    out["rate"] = to_json(value.rate);
    return out;
}

Json to_json(const ServiceAdjustmentResult& value) {
    Json out = Json::object();
    out["personnel_results"] = list_json(value.personnel_results);
    out["direct_labor_cost_amount_change"] = to_json(value.direct_labor_cost_amount_change);
    out["direct_labor_cost_base"] = to_json(value.direct_labor_cost_base);
    out["overhead_amount_change"] = to_json(value.overhead_amount_change);
    out["overhead_base"] = to_json(value.overhead_base);
    out["technical_fee_amount_change"] = to_json(value.technical_fee_amount_change);
    out["technical_fee_base"] = to_json(value.technical_fee_base);
    out["direct_expense_amount_changes"] = named_amounts_json(value.direct_expense_amount_changes);
    out["direct_expense_bases"] = named_amounts_json(value.direct_expense_bases);
    out["subtotal_amount_change"] = to_json(value.subtotal_amount_change);
    out["subtotal_base"] = to_json(value.subtotal_base);
    out["vat_amount_change"] = to_json(value.vat_amount_change);
    out["vat_base"] = to_json(value.vat_base);
    out["total_amount_change"] = to_json(value.total_amount_change);
    out["applicable_price_base"] = to_json(value.applicable_price_base);
    out["adjustment_rate_k"] = to_json(value.adjustment_rate_k);
    out["adjustment_amount"] = to_json(value.adjustment_amount);
    out["advance_payment_deduction"] = to_json(value.advance_payment_deduction);
    out["final_adjustment_amount"] = to_json(value.final_adjustment_amount);
    out["is_increase"] = value.is_increase;
    out["requirement_check"] = to_json(value.requirement_check);
    return out;
}

Json to_json(const FullServiceAdjustmentResult& value) {
    Json out = Json::object();
    out["tracking_results"] = list_json(value.tracking_results);
    out["service_result"] = to_json(value.service_result);
    out["overhead_rate"] = to_json(value.overhead_rate);
    out["technical_fee_rate"] = to_json(value.technical_fee_rate);
    out["direct_expense_items"] = list_json(value.direct_expense_items);
    out["vat_rate"] = to_json(value.vat_rate);
    out["advance_payment_rate"] = to_json(value.advance_payment_rate);
    return out;
}

}  // namespace semir::cli
