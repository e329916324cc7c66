#pragma once
// The engine's records as JSON, member names those of the records' fields, in field order.
//
// Decimals are strings in the Decimal type's canonical text (Decimal::to_string: "0.0367",
// "1.234E+8"), so that no figure passes through binary floating point; dates are "YYYY-MM-DD" and an
// absent date is null; enumerations are their value text ("지방계약법", "B'"); nested records are
// objects; a (name, amount) pair is a two-element array [name, amount].

#include "calc_engine/common.h"
#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"
#include "calc_engine/single_item_adjustment.h"
#include "cli/json_writer.h"
#include "sources/breakdown_parser.h"
#include "sources/contract_parser.h"

#include <optional>
#include <string>

namespace semir::cli {

void write_json(JsonWriter& out, const Decimal& value);
void write_json(JsonWriter& out, const std::optional<Date>& value);
void write_json(JsonWriter& out, LawMode value);
void write_json(JsonWriter& out, ContractKind value);
void write_json(JsonWriter& out, CostCategory value);
void write_json(JsonWriter& out, const RequirementCheck& value);
void write_json(JsonWriter& out, const ContractContext& value);

void write_json(JsonWriter& out, const ItemRow& value);
void write_json(JsonWriter& out, const ItemRowResult& value);
void write_json(JsonWriter& out, const ItemAdjustmentResult& value);

void write_json(JsonWriter& out, const CostCategoryResult& value);
void write_json(JsonWriter& out, const IndexAdjustmentResult& value);

void write_json(JsonWriter& out, const PersonnelTracking& value);
void write_json(JsonWriter& out, const ApplicablePriceResult& value);
void write_json(JsonWriter& out, const PersonnelItem& value);
void write_json(JsonWriter& out, const PersonnelItemResult& value);
void write_json(JsonWriter& out, const DirectExpenseItem& value);
void write_json(JsonWriter& out, const ServiceAdjustmentResult& value);
void write_json(JsonWriter& out, const FullServiceAdjustmentResult& value);

// The single-item adjustment as other tools rely on it: per material its name, share and price
// rates, whether it is adjusted and why (not), e and its amount; the totals and the warnings.
void write_json(JsonWriter& out, const SingleItemMaterialResult& value);
void write_json(JsonWriter& out, const SingleItemResult& value);

// The members that follow a result's list of rows, for a command that writes the rows one at a time
// as it computes them: an item result after row_results, a service result after personnel_results,
// a whole service chain after service_result (the rates it used).
void write_item_totals(JsonWriter& out, const ItemAdjustmentResult& value);
void write_service_totals(JsonWriter& out, const ServiceAdjustmentResult& value);
void write_service_rates(JsonWriter& out, const FullServiceAdjustmentResult& value);

void write_json(JsonWriter& out, const std::optional<Decimal>& value);
void write_json(JsonWriter& out, const BreakdownLineItem& value);
void write_json(JsonWriter& out, const BreakdownParseResult& value);
// The object of a BreakdownParseResult in two pieces around its items, for items written as they
// are found: up to the opening of "line_items" (the grand totals), and from its close.
void write_breakdown_head(JsonWriter& out, const BreakdownParseResult& value);
void write_breakdown_tail(JsonWriter& out, const BreakdownParseResult& value);
// With `looks_like_scanned_pdf` as a last member.
void write_json(JsonWriter& out, const ParsedContract& value);

}  // namespace semir::cli
