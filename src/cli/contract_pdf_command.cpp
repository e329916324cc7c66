// semir-cli contract-pdf FILE.pdf: what the contract reader finds in an e-procurement contract PDF.

#include "calc_engine/contract_parser.h"
#include "cli/commands.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace semir::cli {
namespace {

using Json = nlohmann::ordered_json;

Json text_or_null(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }
Json date_or_null(const std::optional<Date>& value) { return value ? Json(format_date(*value)) : Json(nullptr); }
Json decimal_or_null(const std::optional<Decimal>& value) { return value ? Json(value->to_string()) : Json(nullptr); }
Json law_mode_or_null(const std::optional<LawMode>& value) {
    return value ? Json(std::string(law_mode_value(*value))) : Json(nullptr);
}

Json to_json(const ParsedContract& parsed) {
    Json out = Json::object();
    out["project_name"] = text_or_null(parsed.project_name);
    out["ordering_agency"] = text_or_null(parsed.ordering_agency);
    out["contractor_name"] = text_or_null(parsed.contractor_name);
    out["contract_number"] = text_or_null(parsed.contract_number);
    out["contract_date"] = date_or_null(parsed.contract_date);
    out["commencement_date"] = date_or_null(parsed.commencement_date);
    out["completion_date"] = date_or_null(parsed.completion_date);
    out["contract_amount"] = decimal_or_null(parsed.contract_amount);
    out["contract_guarantee_amount"] = decimal_or_null(parsed.contract_guarantee_amount);
    out["law_mode"] = law_mode_or_null(parsed.law_mode);
    out["adjustment_method_hint"] = text_or_null(parsed.adjustment_method_hint);
    out["source_char_count"] = parsed.source_char_count;
    out["parse_warnings"] = parsed.parse_warnings;
    out["looks_like_scanned_pdf"] = parsed.looks_like_scanned_pdf();
    return out;
}

}  // namespace

int run_contract_pdf(Arguments arguments) {
    if (arguments.size() != 1) {
        std::fputs("usage: semir-cli contract-pdf FILE.pdf\n", stderr);
        return kExitUsage;
    }
    try {
        const ParsedContract parsed = parse_contract_pdf(arguments[0]);
        // Text that is not valid UTF-8 is replaced rather than refused: a damaged PDF still reports.
        const std::string json = to_json(parsed).dump(2, ' ', false, Json::error_handler_t::replace);
        std::printf("%s\n", json.c_str());
        return kExitOk;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return kExitFailure;
    }
}

}  // namespace semir::cli
