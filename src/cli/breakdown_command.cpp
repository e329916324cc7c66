// semir-cli breakdown FILE.xls|FILE.xlsx: reads a bill of quantities and prints what was found as one
// JSON object with the fields of BreakdownParseResult. Amounts are decimal texts, absent ones null.

#include "calc_engine/breakdown_parser.h"
#include "cli/commands.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>

namespace semir::cli {
namespace {

using Json = nlohmann::ordered_json;

Json decimal_or_null(const std::optional<Decimal>& value) { return value ? Json(value->to_string()) : Json(nullptr); }

Json line_item_json(const BreakdownLineItem& item) {
    return Json{
        {"name", item.name},
        {"spec", item.spec},
        {"quantity", item.quantity.to_string()},
        {"unit", item.unit},
        {"material_unit_price", item.material_unit_price.to_string()},
        {"labor_unit_price", item.labor_unit_price.to_string()},
        {"expense_unit_price", item.expense_unit_price.to_string()},
        {"total_unit_price", item.total_unit_price.to_string()},
    };
}

Json result_json(const BreakdownParseResult& result) {
    Json items = Json::array();
    for (const BreakdownLineItem& item : result.line_items) items.push_back(line_item_json(item));
    return Json{
        {"grand_material_cost", decimal_or_null(result.grand_material_cost)},
        {"grand_labor_cost", decimal_or_null(result.grand_labor_cost)},
        {"grand_expense_cost", decimal_or_null(result.grand_expense_cost)},
        {"grand_total", decimal_or_null(result.grand_total)},
        {"line_items", items},
        {"parse_warnings", result.parse_warnings},
    };
}

}  // namespace

int run_breakdown(Arguments arguments) {
    if (arguments.size() != 1) {
        std::fputs("usage: semir-cli breakdown FILE.xls|FILE.xlsx\n", stderr);
        return kExitUsage;
    }
    try {
        const BreakdownParseResult result = parse_breakdown_file(arguments[0]);
        // A damaged legacy file can hold text that is not valid UTF-8; it is printed replaced, not
        // refused.
        std::cout << result_json(result).dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
        return kExitOk;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return kExitFailure;
    }
}

}  // namespace semir::cli
