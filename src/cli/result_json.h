#pragma once
// The engine's result records as JSON, member names those of the records' fields, in field order.
//
// Decimals are strings in the Decimal type's canonical text (Decimal::to_string: "0.0367",
// "1.234E+8"), so that no figure passes through binary floating point; dates are "YYYY-MM-DD" and an
// absent date is null; enumerations are their value text ("지방계약법", "B'"); nested records are
// objects; a (name, amount) pair is a two-element array [name, amount].

#include "calc_engine/common.h"
#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace semir::cli {

using Json = nlohmann::ordered_json;

[[nodiscard]] Json to_json(const Decimal& value);
[[nodiscard]] Json to_json(const std::optional<Date>& value);
[[nodiscard]] Json to_json(LawMode value);
[[nodiscard]] Json to_json(CostCategory value);
[[nodiscard]] Json to_json(const RequirementCheck& value);
[[nodiscard]] Json to_json(const ContractContext& value);

[[nodiscard]] Json to_json(const ItemRow& value);
[[nodiscard]] Json to_json(const ItemRowResult& value);
[[nodiscard]] Json to_json(const ItemAdjustmentResult& value);

[[nodiscard]] Json to_json(const CostCategoryResult& value);
[[nodiscard]] Json to_json(const IndexAdjustmentResult& value);

[[nodiscard]] Json to_json(const PersonnelTracking& value);
[[nodiscard]] Json to_json(const ApplicablePriceResult& value);
[[nodiscard]] Json to_json(const PersonnelItem& value);
[[nodiscard]] Json to_json(const PersonnelItemResult& value);
[[nodiscard]] Json to_json(const DirectExpenseItem& value);
[[nodiscard]] Json to_json(const ServiceAdjustmentResult& value);
[[nodiscard]] Json to_json(const FullServiceAdjustmentResult& value);

}  // namespace semir::cli
