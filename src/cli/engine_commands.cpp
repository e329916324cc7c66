#include "cli/engine_commands.h"

#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"
#include "case/case_file.h"
#include "case/engine_input.h"
#include "cli/case_stream.h"
#include "cli/command_support.h"
#include "cli/result_json.h"
#include "platform/path_text.h"
#include "report/excel_export.h"
#include "report/review_opinion_export.h"
#include "report/service_contract_report_export.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace semir::cli {
namespace {

constexpr std::string_view XLSX_OPTION = "--xlsx";
constexpr std::string_view REVIEW_OPTION = "--review";

// The file named by an option (arguments are UTF-8).
std::optional<std::filesystem::path> option(const FileArguments& parsed, std::string_view name) {
    const auto found = parsed.options.find(name);
    if (found == parsed.options.end()) return std::nullopt;
    return path_from_utf8(found->second);
}

// The case file's texts are judged as semir-cli judges them: every message names the member.
const InputReading kCaseFile = InputReading::case_file();

ItemAdjustmentResult calculate_item(const AdjustmentCase& adjustment, const ContractContext& context) {
    return calc_item_adjustment(build_item_input(item_section_of(adjustment, kCaseFile), context, kCaseFile));
}

IndexAdjustmentResult calculate_index(const AdjustmentCase& adjustment, const ContractContext& context) {
    return calc_index_adjustment(build_index_input(index_section_of(adjustment, kCaseFile), context, kCaseFile));
}

// The item method in two readings of the rows: the first sums their amount changes (K needs the
// sum), the second prices each row again and prints it at once. Nothing but the sum is kept.
bool print_item_streamed(const std::filesystem::path& path) {
    Decimal base_amount_change;
    const auto stream = ItemCaseStream::open(
        path, [&](const ItemRow& row) { base_amount_change += calc_item_row(row).amount_change; });
    if (!stream) return false;
    const ItemAdjustmentResult totals = calc_item_totals(base_amount_change, stream->input());
    write_json_to_stdout([&](JsonWriter& out) {
        out.begin_object();
        out.key("row_results");
        out.begin_array();
        stream->for_each_row([&](const ItemRow& row) { write_json(out, calc_item_row(row)); });
        out.end_array();
        write_item_totals(out, totals);
        out.end_object();
    });
    return true;
}

// The service chain in three readings of the jobs: the first sums the direct labour cost, the second
// prints each job's applicable price, the third each job's adjustment.
bool print_service_streamed(const std::filesystem::path& path) {
    DirectLaborCost labor;
    const auto priced = [](const PersonnelTracking& job) {
        return calc_personnel_item(personnel_item_of(job, calc_applicable_price(job)));
    };
    const auto stream = ServiceCaseStream::open(path, [&](const PersonnelTracking& job) { labor.add(priced(job)); });
    if (!stream) return false;
    const FullServiceAdjustmentResult totals = calc_full_service_totals(labor, stream->options());
    write_json_to_stdout([&](JsonWriter& out) {
        out.begin_object();
        out.key("tracking_results");
        out.begin_array();
        stream->for_each_job([&](const PersonnelTracking& job) { write_json(out, calc_applicable_price(job)); });
        out.end_array();
        out.key("service_result");
        out.begin_object();
        out.key("personnel_results");
        out.begin_array();
        stream->for_each_job([&](const PersonnelTracking& job) { write_json(out, priced(job)); });
        out.end_array();
        write_service_totals(out, totals.service_result);
        out.end_object();
        write_service_rates(out, totals);
        out.end_object();
    });
    return true;
}

}  // namespace

// Without files to write, the rows are read, priced and printed one at a time; a case the stream
// cannot follow is read whole. The files are written before anything goes to stdout, so a failed
// export leaves no JSON behind.
int run_item(Arguments arguments) {
    return run_guarded(ITEM_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {XLSX_OPTION, REVIEW_OPTION});
        if (parsed.options.empty() && print_item_streamed(path_from_utf8(parsed.input))) return;
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input));
        const ContractContext context = build_contract_context(adjustment.context, kCaseFile);
        const ItemAdjustmentResult result = calculate_item(adjustment, context);
        if (const auto path = option(parsed, XLSX_OPTION)) export_item_adjustment(result, context, *path);
        if (const auto path = option(parsed, REVIEW_OPTION)) {
            generate_review_opinion(result, context, "품목조정율", *path);
        }
        write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
    });
}

int run_index(Arguments arguments) {
    return run_guarded(INDEX_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {XLSX_OPTION, REVIEW_OPTION});
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input));
        const ContractContext context = build_contract_context(adjustment.context, kCaseFile);
        const IndexAdjustmentResult result = calculate_index(adjustment, context);
        if (const auto path = option(parsed, XLSX_OPTION)) export_index_adjustment(result, context, *path);
        if (const auto path = option(parsed, REVIEW_OPTION)) {
            generate_review_opinion(result, context, "지수조정율", *path);
        }
        write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
    });
}

int run_service(Arguments arguments) {
    return run_guarded(SERVICE_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {XLSX_OPTION});
        if (parsed.options.empty() && print_service_streamed(path_from_utf8(parsed.input))) return;
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input));
        const ContractContext context = build_contract_context(adjustment.context, kCaseFile);
        const ServiceInput service =
            build_service_input(service_section_of(adjustment, kCaseFile), context, kCaseFile);
        const FullServiceAdjustmentResult result = calc_full_service_adjustment(service.trackings, service.options);
        if (const auto path = option(parsed, XLSX_OPTION)) export_service_contract_report(result, context, *path);
        write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
    });
}

// The combined workbook of whichever of the item and index sections the case holds; stdout gets
// {"item": result or null, "index": result or null}.
int run_combined(Arguments arguments) {
    return run_guarded(COMBINED_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {XLSX_OPTION});
        const auto path = option(parsed, XLSX_OPTION);
        if (!path) throw UsageError("combined needs --xlsx OUT.xlsx");
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input));
        const ContractContext context = build_contract_context(adjustment.context, kCaseFile);
        std::optional<ItemAdjustmentResult> item;
        std::optional<IndexAdjustmentResult> index;
        if (adjustment.item) item = calculate_item(adjustment, context);
        if (adjustment.index) index = calculate_index(adjustment, context);
        export_combined(item, index, context, *path);
        write_json_to_stdout([&](JsonWriter& out) {
            out.begin_object();
            out.key("item");
            if (item) write_json(out, *item); else out.null();
            out.key("index");
            if (index) write_json(out, *index); else out.null();
            out.end_object();
        });
    });
}

}  // namespace semir::cli
