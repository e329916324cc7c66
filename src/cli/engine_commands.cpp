/*
 * Runs an adjustment method on a case file and delivers the result as JSON, with a workbook or
 * review opinion when an option names one. Inside run_guarded, a command parses its arguments,
 * loads the case, builds the contract context, calculates, exports and only then prints. Parsing
 * has to come first because case_file_label and case_file_reading take the file's name from it.
 * Except for combined, a command without options hands over to a print function instead. Any step
 * can throw, which skips the later ones and leaves the exit status to run_guarded.
 */
#include "cli/engine_commands.h"

#include "calc_engine/service_contract_adjustment.h"
#include "case/case_file.h"
#include "case/round_calculation.h"
#include "cli/command_support.h"
#include "cli/engine_printing.h"
#include "cli/result_json.h"
#include "cli/silenced_stderr.h"
#include "platform/text/path_text.h"
#include "report/excel_export.h"
#include "report/review_opinion_export.h"
#include "report/service_contract_report_export.h"
#include "report/single_item_export.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace semir::cli {
namespace {

// The file named by an option (arguments are UTF-8).
std::optional<std::filesystem::path> option(const FileArguments& parsed, std::string_view name) {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string. An option that was not given comes back as nullopt, which the callers test
    // directly in their if statements.
    const auto found = parsed.options.find(name);
    if (found == parsed.options.end()) return std::nullopt;
    return path_from_utf8(found->second);
}

// The review opinion, with the table of the rounds when the contract was adjusted more than once.
template <class Result>
void write_review(const Result& result, const ContractContext& context, const std::filesystem::path& path,
                  const AdjustmentCase& adjustment) {
    // The item, index and single-item commands come through here with their own result types. The
    // rounds are taken from the whole case, since the result passed in covers the last round
    // alone.
    generate_review_opinion(result, context, path, std::nullopt, rounds_to_list(adjustment, case_file_reading()));
}

}  // namespace

// Without files to write, the result is only printed (engine_printing.h). Otherwise the files are
// written before anything goes to stdout, so a failed export leaves no JSON behind, and the writing
// libraries' own English lines never come before the Korean message (silenced_stderr.h).
int run_item(Arguments arguments) {
    return run_guarded(ITEM_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, XLSX_AND_REVIEW_OPTIONS);
        // print_item first tries to stream the rows and loads the whole file only when that is not
        // possible. The path below loads it at once, because the exporters need the complete
        // result in memory.
        if (parsed.options.empty()) return print_item(path_from_utf8(parsed.input));
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input), case_file_label());
        const ContractContext context = build_contract_context(adjustment.context, case_file_reading());
        const ItemAdjustmentResult result = calculate_item(adjustment, context);
        {
            // The block ends the silencing before the JSON is written. When an export throws,
            // unwinding destroys this object before run_guarded's handler prints the message, so
            // that message still reaches stderr.
            const SilencedStderr library_output;
            if (const auto path = option(parsed, XLSX_OPTION)) export_item_adjustment(result, context, *path);
            if (const auto path = option(parsed, REVIEW_OPTION)) {
                write_review(result, context, *path, adjustment);
            }
        }
        write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
    });
}

// Follows the same steps as run_item, but print_index has no streamed reading, so the case is
// loaded whole with or without options. calculate_index works on the resolved last round and adds
// the claim deadline's warnings to the result, so the workbook, the review and the JSON all carry
// them.
int run_index(Arguments arguments) {
    return run_guarded(INDEX_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, XLSX_AND_REVIEW_OPTIONS);
        if (parsed.options.empty()) return print_index(path_from_utf8(parsed.input));
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input), case_file_label());
        const ContractContext context = build_contract_context(adjustment.context, case_file_reading());
        const IndexAdjustmentResult result = calculate_index(adjustment, context);
        {
            const SilencedStderr library_output;
            if (const auto path = option(parsed, XLSX_OPTION)) export_index_adjustment(result, context, *path);
            if (const auto path = option(parsed, REVIEW_OPTION)) {
                write_review(result, context, *path, adjustment);
            }
        }
        write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
    });
}

int run_service(Arguments arguments) {
    return run_guarded(SERVICE_COMMAND.usage, [&] {
        // Only --xlsx is known here, so --review ends as a usage error.
        const FileArguments parsed = parse_file_arguments(arguments, XLSX_OPTIONS);
        if (parsed.options.empty()) return print_service(path_from_utf8(parsed.input));
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input), case_file_label());
        const ContractContext context = build_contract_context(adjustment.context, case_file_reading());
        // The context is used twice: the service options are built from it together with the
        // section, and the workbook export takes it again below.
        const ServiceInput service =
            build_service_input(service_section_of(adjustment, case_file_reading()), context, case_file_reading());
        const FullServiceAdjustmentResult result = calculate_service(service, case_file_reading());
        if (const auto path = option(parsed, XLSX_OPTION)) {
            // There is a single export, so the silencing can live inside this branch and ends with
            // it, ahead of the JSON output.
            const SilencedStderr library_output;
            export_service_contract_report(result, context, *path);
        }
        write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
    });
}

int run_single_item(Arguments arguments) {
    return run_guarded(SINGLE_ITEM_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, XLSX_AND_REVIEW_OPTIONS);
        if (parsed.options.empty()) return print_single_item(path_from_utf8(parsed.input));
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input), case_file_label());
        const ContractContext context = build_contract_context(adjustment.context, case_file_reading());
        // Unlike the item and index calculations, this one takes its section from the case as
        // loaded rather than from the resolved last round. The deadline warnings are added in the
        // same way.
        const SingleItemResult result = calculate_single_item(adjustment, context);
        {
            const SilencedStderr library_output;
            if (const auto path = option(parsed, XLSX_OPTION)) export_single_item_adjustment(result, context, *path);
            if (const auto path = option(parsed, REVIEW_OPTION)) write_review(result, context, *path, adjustment);
        }
        write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
    });
}

// The combined workbook of whichever of the item, index and single-item sections the case holds, and
// of its rounds when it was adjusted more than once; stdout gets {"item": result or null, "index":
// result or null, "single_item": result or null}.
int run_combined(Arguments arguments) {
    return run_guarded(COMBINED_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, XLSX_OPTIONS);
        const auto path = option(parsed, XLSX_OPTION);
        // The check comes before the case is loaded, so a missing --xlsx exits with 1 and the
        // usage line even if the input file does not exist.
        if (!path) throw UsageError("combined 명령에는 --xlsx 통합본.xlsx가 필요합니다");
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input), case_file_label());
        const ContractContext context = build_contract_context(adjustment.context, case_file_reading());
        std::optional<ItemAdjustmentResult> item;
        std::optional<IndexAdjustmentResult> index;
        std::optional<SingleItemResult> single_item;
        // A section the case lacks leaves its optional empty, and both the workbook export and the
        // JSON take it in that form. If one of these calculations throws, the command ends before
        // any file is written.
        if (adjustment.item) item = calculate_item(adjustment, context);
        if (adjustment.index) index = calculate_index(adjustment, context);
        if (adjustment.single_item) single_item = calculate_single_item(adjustment, context);
        // Computed ahead of the export, so a failure in the rounds leaves no workbook behind.
        const std::vector<RoundOutcome> rounds = rounds_to_list(adjustment, case_file_reading());
        {
            const SilencedStderr library_output;
            export_combined(item, index, context, *path, single_item, rounds);
        }
        // Generic because the three results have different types; the type of the contained value
        // selects the write_json overload.
        const auto value_or_null = [](JsonWriter& out, const auto& result) {
            if (result)
                write_json(out, *result);
            else
                out.null();
        };
        // All three keys are written whatever the case holds. A case with only an item section
        // gives an object under "item" and null under "index" and "single_item".
        write_json_to_stdout([&](JsonWriter& out) {
            out.begin_object();
            out.key("item");
            value_or_null(out, item);
            out.key("index");
            value_or_null(out, index);
            out.key("single_item");
            value_or_null(out, single_item);
            out.end_object();
        });
    });
}

}  // namespace semir::cli
