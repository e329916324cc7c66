/*
 * Turns results, their input rows and parsed documents into JSON by walking each structure and
 * calling JsonWriter in output order. Each write_json overload writes one complete value, and the
 * small field helpers pair a key with such a value, so nested structures come out by overload
 * resolution. The write_..._totals, _rates, _head and _tail functions write only part of an object
 * and rely on the caller for the rest. No text is held here: everything goes to the writer, which
 * may hand text over whenever an object or array closes, so what has been written can't be
 * revised.
 */
#include "cli/result_json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace semir::cli {

namespace {

// The type of value picks the write_json overload, so an optional, an enum or a whole nested
// result goes through the same call. Text and flags have helpers of their own below.
template <typename T>
void field(JsonWriter& out, JsonKey key, const T& value) {
    // Each key must be followed by exactly one value: key() clears the pending comma, so a second
    // key straight after it would give "a":"b": and break the JSON.
    out.key(key);
    write_json(out, value);
}

void text_field(JsonWriter& out, JsonKey key, std::string_view value) {
    out.key(key);
    out.string(value);
}

// Keeps a missing text apart from an empty one: no value is written as null, a present but empty
// string as "". The key is there in both cases.
void optional_text_field(JsonWriter& out, JsonKey key, const std::optional<std::string>& value) {
    out.key(key);
    if (value) {
        out.string(*value);
    } else {
        out.null();
    }
}

// An empty list comes out as [], never as null or a left-out member.
void text_list_field(JsonWriter& out, JsonKey key, const std::vector<std::string>& values) {
    out.key(key);
    out.begin_array();
    for (const std::string& value : values) out.string(value);
    out.end_array();
}

void flag_field(JsonWriter& out, JsonKey key, bool value) {
    out.key(key);
    out.boolean(value);
}

// Writes the elements in vector order. Commas need no care here: begin_array clears the pending
// comma and each finished element sets it, so two rows give [{...},{...}]. As a row's closing
// brace is a point where the writer may drain, a long list need not gather in memory.
template <typename T>
void list_field(JsonWriter& out, JsonKey key, const std::vector<T>& values) {
    out.key(key);
    out.begin_array();
    for (const T& value : values) write_json(out, value);
    out.end_array();
}

// Each entry becomes a two-element array, not a member of an object, so the order is kept and
// equal names can both appear. Entries a and b whose amounts read 10 and 5 give
// [["a","10"],["b","5"]].
void named_amounts_field(JsonWriter& out, JsonKey key, const std::vector<NamedAmount>& values) {
    out.key(key);
    out.begin_array();
    for (const auto& [name, amount] : values) {
        out.begin_array();
        out.string(name);
        write_json(out, amount);
        out.end_array();
    }
    out.end_array();
}

}  // namespace

// A decimal goes out as a JSON string, so a reader gets its digits as text and doesn't round them
// through binary floating point. The text is appended between the quotes without escaping, so
// append_text must produce only characters that plain_string allows.
void write_json(JsonWriter& out, const Decimal& value) {
    out.plain_string([&](std::string& text) { value.append_text(text); });
}

// The key has been written by the time this runs, so a missing date must still produce a value:
// null.
void write_json(JsonWriter& out, const std::optional<Date>& value) {
    if (value) {
        out.string(format_date(*value));
    } else {
        out.null();
    }
}

// Enums are written as the text their ..._value function returns, not as numbers, so reordering
// the enumerators leaves the output alone while changing those texts alters it.
void write_json(JsonWriter& out, LawMode value) { out.string(law_mode_value(value)); }
void write_json(JsonWriter& out, ContractKind value) { out.string(contract_kind_value(value)); }

void write_json(JsonWriter& out, CostCategory value) { out.string(cost_category_value(value)); }

void write_json(JsonWriter& out, const RequirementCheck& value) {
    out.begin_object();
    flag_field(out, "meets_fluctuation_requirement", value.meets_fluctuation_requirement);
    flag_field(out, "meets_period_requirement", value.meets_period_requirement);
    // The day count is a bare JSON number, unlike the decimals, which are quoted.
    out.key("elapsed_days");
    out.integer(value.elapsed_days);
    text_list_field(out, "warnings", value.warnings);
    out.end_object();
}

void write_json(JsonWriter& out, const SingleItemMaterialResult& value) {
    out.begin_object();
    // Of the input material only the name is repeated; the other members are computed for it.
    text_field(out, "name", value.material.name);
    field(out, "share_rate", value.share_rate);
    field(out, "fluctuation_rate", value.fluctuation_rate);
    flag_field(out, "eligible", value.eligible);
    text_field(out, "reason", value.reason);
    field(out, "unit_price_change", value.unit_price_change);
    field(out, "amount_change", value.amount_change);
    out.end_object();
}

void write_json(JsonWriter& out, const SingleItemResult& value) {
    out.begin_object();
    out.key("materials");
    out.begin_array();
    for (const SingleItemMaterialResult& material : value.materials) write_json(out, material);
    out.end_array();
    field(out, "adjustment_amount", value.adjustment_amount);
    field(out, "advance_payment_deduction", value.advance_payment_deduction);
    field(out, "final_adjustment_amount", value.final_adjustment_amount);
    flag_field(out, "is_increase", value.is_increase);
    text_list_field(out, "warnings", value.warnings);
    out.end_object();
}

// Members appear in the order of these calls, so moving a line changes the output text even though
// the JSON means the same. Dates that aren't set stay as null members.
void write_json(JsonWriter& out, const ContractContext& value) {
    out.begin_object();
    text_field(out, "project_name", value.project_name);
    text_field(out, "contractor_name", value.contractor_name);
    field(out, "law_mode", value.law_mode);
    field(out, "contract_kind", value.contract_kind);
    field(out, "bid_date", value.bid_date);
    field(out, "contract_date", value.contract_date);
    field(out, "contract_amount", value.contract_amount);
    field(out, "last_adjustment_date", value.last_adjustment_date);
    field(out, "adjustment_base_date", value.adjustment_base_date);
    field(out, "advance_payment_rate", value.advance_payment_rate);
    field(out, "advance_payment_amount", value.advance_payment_amount);
    flag_field(out, "is_disaster_exception", value.is_disaster_exception);
    text_field(out, "reviewer_title", value.reviewer_title);
    text_field(out, "reviewer_name", value.reviewer_name);
    out.end_object();
}

void write_json(JsonWriter& out, const ItemRow& value) {
    out.begin_object();
    // The bill's columns only where the row has them: a row typed by hand prints as it always has.
    if (!value.seq.empty()) text_field(out, "seq", value.seq);
    // The name is written even when empty, while seq, spec and unit are then left out. A row with
    // only a name and a unit starts with "name","unit","remaining_qty", so a reader must take an
    // absent column as empty.
    text_field(out, "name", value.name);
    if (!value.spec.empty()) text_field(out, "spec", value.spec);
    if (!value.unit.empty()) text_field(out, "unit", value.unit);
    field(out, "remaining_qty", value.remaining_qty);
    field(out, "contract_unit_price", value.contract_unit_price);
    field(out, "bid_unit_price", value.bid_unit_price);
    field(out, "adjustment_unit_price", value.adjustment_unit_price);
    out.end_object();
}

void write_json(JsonWriter& out, const ItemRowResult& value) {
    out.begin_object();
    // The input row is nested whole under "row", so its optional columns may be missing there too.
    field(out, "row", value.row);
    field(out, "fluctuation_rate_d", value.fluctuation_rate_d);
    field(out, "unit_price_change_e", value.unit_price_change_e);
    text_field(out, "rule_applied", value.rule_applied);
    field(out, "adjusted_unit_price_f", value.adjusted_unit_price_f);
    field(out, "amount_change", value.amount_change);
    out.end_object();
}

void write_json(JsonWriter& out, const ItemAdjustmentResult& value) {
    out.begin_object();
    list_field(out, "row_results", value.row_results);
    write_item_totals(out, value);
    out.end_object();
}

// Writes members without the enclosing braces, so it must be called while an object is open and
// the caller must close it. A caller that writes the rows in its own way can end with the same
// totals as write_json.
void write_item_totals(JsonWriter& out, const ItemAdjustmentResult& value) {
    field(out, "base_amount_change", value.base_amount_change);
    field(out, "total_amount_change", value.total_amount_change);
    field(out, "adjustment_rate_k", value.adjustment_rate_k);
    field(out, "adjustment_amount", value.adjustment_amount);
    field(out, "advance_payment_deduction", value.advance_payment_deduction);
    field(out, "final_adjustment_amount", value.final_adjustment_amount);
    flag_field(out, "is_increase", value.is_increase);
    field(out, "requirement_check", value.requirement_check);
}

void write_json(JsonWriter& out, const CostCategoryResult& value) {
    out.begin_object();
    field(out, "category", value.category);
    field(out, "weight", value.weight);
    field(out, "index_change_rate", value.index_change_rate);
    field(out, "base_date_coefficient", value.base_date_coefficient);
    out.end_object();
}

// The members from adjustment_rate_k on have the same names and order as the end of
// write_item_totals, but they are written separately here: a change to one doesn't reach the
// other.
void write_json(JsonWriter& out, const IndexAdjustmentResult& value) {
    out.begin_object();
    list_field(out, "category_results", value.category_results);
    field(out, "adjustment_rate_k", value.adjustment_rate_k);
    field(out, "adjustment_amount", value.adjustment_amount);
    field(out, "advance_payment_deduction", value.advance_payment_deduction);
    field(out, "final_adjustment_amount", value.final_adjustment_amount);
    flag_field(out, "is_increase", value.is_increase);
    field(out, "requirement_check", value.requirement_check);
    out.end_object();
}

void write_json(JsonWriter& out, const PersonnelTracking& value) {
    out.begin_object();
    text_field(out, "name", value.name);
    text_field(out, "unit", value.unit);
    field(out, "total_quantity", value.total_quantity);
    field(out, "contract_time_price", value.contract_time_price);
    field(out, "contract_book_price", value.contract_book_price);
    field(out, "adjustment_time_price", value.adjustment_time_price);
    field(out, "planned_quantity", value.planned_quantity);
    field(out, "actual_quantity", value.actual_quantity);
    field(out, "completed_quantity", value.completed_quantity);
    out.end_object();
}

void write_json(JsonWriter& out, const ApplicablePriceResult& value) {
    out.begin_object();
    // The tracked quantities and prices sit in their own object under "tracking", apart from the
    // amounts that follow.
    field(out, "tracking", value.tracking);
    field(out, "total_amount", value.total_amount);
    field(out, "excluded_quantity", value.excluded_quantity);
    field(out, "excluded_amount", value.excluded_amount);
    field(out, "applicable_quantity", value.applicable_quantity);
    field(out, "applicable_amount", value.applicable_amount);
    out.end_object();
}

void write_json(JsonWriter& out, const PersonnelItem& value) {
    out.begin_object();
    text_field(out, "name", value.name);
    field(out, "quantity", value.quantity);
    field(out, "contract_time_price", value.contract_time_price);
    field(out, "contract_book_price", value.contract_book_price);
    field(out, "adjustment_time_price", value.adjustment_time_price);
    // The unit comes last here, though PersonnelTracking has it right after the name.
    text_field(out, "unit", value.unit);
    out.end_object();
}

void write_json(JsonWriter& out, const PersonnelItemResult& value) {
    out.begin_object();
    field(out, "item", value.item);
    field(out, "fluctuation_rate_d", value.fluctuation_rate_d);
    field(out, "unit_price_change_e", value.unit_price_change_e);
    field(out, "amount_change", value.amount_change);
    field(out, "adjusted_price_f", value.adjusted_price_f);
    field(out, "base_amount", value.base_amount);
    out.end_object();
}

void write_json(JsonWriter& out, const DirectExpenseItem& value) {
    out.begin_object();
    text_field(out, "name", value.name);
    field(out, "rate", value.rate);
    out.end_object();
}

void write_json(JsonWriter& out, const ServiceAdjustmentResult& value) {
    out.begin_object();
    list_field(out, "personnel_results", value.personnel_results);
    write_service_totals(out, value);
    out.end_object();
}

// Like write_item_totals, this needs an object already open and leaves it open. Most members are
// decimals or pairs of a change and its base; the direct expenses are lists of name and amount
// because their number varies.
void write_service_totals(JsonWriter& out, const ServiceAdjustmentResult& value) {
    field(out, "direct_labor_cost_amount_change", value.direct_labor_cost_amount_change);
    field(out, "direct_labor_cost_base", value.direct_labor_cost_base);
    field(out, "overhead_amount_change", value.overhead_amount_change);
    field(out, "overhead_base", value.overhead_base);
    field(out, "technical_fee_amount_change", value.technical_fee_amount_change);
    field(out, "technical_fee_base", value.technical_fee_base);
    named_amounts_field(out, "direct_expense_amount_changes", value.direct_expense_amount_changes);
    named_amounts_field(out, "direct_expense_bases", value.direct_expense_bases);
    field(out, "subtotal_amount_change", value.subtotal_amount_change);
    field(out, "subtotal_base", value.subtotal_base);
    field(out, "vat_amount_change", value.vat_amount_change);
    field(out, "vat_base", value.vat_base);
    field(out, "total_amount_change", value.total_amount_change);
    field(out, "applicable_price_base", value.applicable_price_base);
    field(out, "adjustment_rate_k", value.adjustment_rate_k);
    field(out, "adjustment_amount", value.adjustment_amount);
    field(out, "advance_payment_deduction", value.advance_payment_deduction);
    field(out, "final_adjustment_amount", value.final_adjustment_amount);
    flag_field(out, "is_increase", value.is_increase);
    field(out, "requirement_check", value.requirement_check);
}

void write_json(JsonWriter& out, const FullServiceAdjustmentResult& value) {
    out.begin_object();
    list_field(out, "tracking_results", value.tracking_results);
    // The service result is a complete object of its own, so its totals lie one level deeper than
    // the rates written next.
    field(out, "service_result", value.service_result);
    write_service_rates(out, value);
    out.end_object();
}

// Adds the rates to the object the caller has open, without braces. The expense items here carry
// rates, while the lists in write_service_totals carry amounts.
void write_service_rates(JsonWriter& out, const FullServiceAdjustmentResult& value) {
    field(out, "overhead_rate", value.overhead_rate);
    field(out, "technical_fee_rate", value.technical_fee_rate);
    list_field(out, "direct_expense_items", value.direct_expense_items);
    field(out, "vat_rate", value.vat_rate);
    field(out, "advance_payment_rate", value.advance_payment_rate);
}

void write_json(JsonWriter& out, const std::optional<Decimal>& value) {
    if (value) {
        // The dereference selects the Decimal overload; passing the optional itself would call
        // this function again without end.
        write_json(out, *value);
    } else {
        out.null();
    }
}

void write_json(JsonWriter& out, const BreakdownLineItem& value) {
    out.begin_object();
    text_field(out, "name", value.name);
    text_field(out, "spec", value.size_grade);  // the bill command's output names the column "spec"
    field(out, "quantity", value.quantity);
    text_field(out, "unit", value.unit);
    field(out, "material_unit_price", value.material_unit_price);
    field(out, "labor_unit_price", value.labor_unit_price);
    field(out, "expense_unit_price", value.expense_unit_price);
    field(out, "total_unit_price", value.total_unit_price);
    out.end_object();
}

// Leaves both the object and the line_items array open, so that items can be written one at a
// time. Only complete line items may follow, and write_breakdown_tail must close what this opened:
// the writer doesn't check nesting.
void write_breakdown_head(JsonWriter& out, const BreakdownParseResult& value) {
    out.begin_object();
    field(out, "grand_material_cost", value.grand_material_cost);
    field(out, "grand_labor_cost", value.grand_labor_cost);
    field(out, "grand_expense_cost", value.grand_expense_cost);
    field(out, "grand_total", value.grand_total);
    out.key("line_items");
    out.begin_array();
}

// The array has to be closed first, or the warnings key would land among the line items. The
// warnings come after the items, so a caller can still gather them while writing items.
void write_breakdown_tail(JsonWriter& out, const BreakdownParseResult& value) {
    out.end_array();
    text_list_field(out, "parse_warnings", value.parse_warnings);
    out.end_object();
}

// Uses the same head and tail as a caller that writes items singly, so both ways give the same
// layout.
void write_json(JsonWriter& out, const BreakdownParseResult& value) {
    write_breakdown_head(out, value);
    for (const BreakdownLineItem& item : value.line_items) write_json(out, item);
    write_breakdown_tail(out, value);
}

// Every member is written whether or not it was found in the document: missing texts, dates,
// amounts and enums become null, so the set of keys is the same for each contract.
void write_json(JsonWriter& out, const ParsedContract& value) {
    out.begin_object();
    optional_text_field(out, "project_name", value.project_name);
    optional_text_field(out, "ordering_agency", value.ordering_agency);
    optional_text_field(out, "contractor_name", value.contractor_name);
    optional_text_field(out, "contract_number", value.contract_number);
    field(out, "bid_date", value.bid_date);
    field(out, "contract_date", value.contract_date);
    field(out, "commencement_date", value.commencement_date);
    field(out, "completion_date", value.completion_date);
    field(out, "contract_amount", value.contract_amount);
    field(out, "contract_guarantee_amount", value.contract_guarantee_amount);
    out.key("law_mode");
    // The optional is unwrapped by hand because the optional overloads in this code cover dates
    // and decimals, and the enum overload takes a plain value.
    if (value.law_mode) {
        write_json(out, *value.law_mode);
    } else {
        out.null();
    }
    out.key("contract_kind");
    if (value.contract_kind) {
        write_json(out, *value.contract_kind);
    } else {
        out.null();
    }
    optional_text_field(out, "adjustment_method_hint", value.adjustment_method_hint);
    out.key("source_char_count");
    // The count is cast to the one integer type the writer takes and goes out as an unquoted
    // number.
    out.integer(static_cast<long long>(value.source_char_count));
    text_list_field(out, "parse_warnings", value.parse_warnings);
    // This flag is computed by a call at the time of writing, not read from a stored member.
    flag_field(out, "looks_like_scanned_pdf", value.looks_like_scanned_pdf());
    out.end_object();
}

}  // namespace semir::cli
