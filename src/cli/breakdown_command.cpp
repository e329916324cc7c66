// semir-cli breakdown FILE.xls|FILE.xlsx: reads a bill of quantities and prints what was found as one
// JSON object with the fields of BreakdownParseResult. Amounts are decimal texts, absent ones null.

#include "calc_engine/breakdown_parser.h"
#include "cli/commands.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>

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

// Any value as compact JSON. A damaged legacy file can hold text that is not valid UTF-8; it is
// printed replaced, not refused.
std::string compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The result object, one line item per line, written as it goes rather than built whole: a bill of
// fifty thousand items would otherwise hold its JSON twice over.
void write_result(const BreakdownParseResult& result, std::ostream& out) {
    out << "{\n";
    out << "  \"grand_material_cost\": " << compact(decimal_or_null(result.grand_material_cost)) << ",\n";
    out << "  \"grand_labor_cost\": " << compact(decimal_or_null(result.grand_labor_cost)) << ",\n";
    out << "  \"grand_expense_cost\": " << compact(decimal_or_null(result.grand_expense_cost)) << ",\n";
    out << "  \"grand_total\": " << compact(decimal_or_null(result.grand_total)) << ",\n";
    out << "  \"line_items\": [";
    for (std::size_t i = 0; i < result.line_items.size(); ++i) {
        out << (i == 0 ? "\n    " : ",\n    ") << compact(line_item_json(result.line_items[i]));
    }
    out << (result.line_items.empty() ? "],\n" : "\n  ],\n");
    out << "  \"parse_warnings\": " << compact(Json(result.parse_warnings)) << "\n";
    out << "}\n";
}

}  // namespace

int run_breakdown(Arguments arguments) {
    if (arguments.size() != 1) {
        std::fputs("usage: semir-cli breakdown FILE.xls|FILE.xlsx\n", stderr);
        return kExitUsage;
    }
    try {
        const BreakdownParseResult result = parse_breakdown_file(arguments[0]);
        write_result(result, std::cout);
        std::cout.flush();
        return kExitOk;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return kExitFailure;
    }
}

}  // namespace semir::cli
