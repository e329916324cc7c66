// semir-cli on Linux: the engine commands compute and print here, and a legacy .xls bill of quantities
// is read here; whatever writes a workbook or a review opinion, or reads an .xlsx, is handed to
// semir-cli-documents, and the PDF and web-page readers and the base-date search to semir-cli-readers (hand_over.h).
// Every command behaves as in the program it is handed to: same arguments, messages and exit status.

#include "cli/base_date_command.h"
#include "cli/command_support.h"
#include "cli/document_commands.h"
#include "cli/engine_commands.h"
#include "cli/engine_printing.h"
#include "cli/hand_over.h"
#include "cli/institute_commands.h"
#include "cli/program.h"
#include "cli/round_commands.h"
#include "platform/documents/xls/xls_reader.h"
#include "platform/text/path_text.h"
#include "sources/breakdown_parser.h"

namespace semir::cli {
namespace {

template <const Command& syntax, const char* const& program>
constexpr Command handed_to() {
    return {syntax.name, syntax.usage,
            [](Arguments arguments) { return run_in_program(program, syntax.name, arguments); }};
}

// Printed here unless a file to write is asked for.
template <const Command& syntax, const auto& file_options, void (*print)(const std::filesystem::path&)>
constexpr Command printed_here() {
    return {syntax.name, syntax.usage, [](Arguments arguments) {
                if (names_any_option(arguments, file_options)) {
                    return run_in_program(DOCUMENTS_PROGRAM, syntax.name, arguments);
                }
                return run_guarded(syntax.usage,
                                   [&] { print(path_from_utf8(parse_file_arguments(arguments, file_options).input)); });
            }};
}

// A legacy .xls bill is read here, anything else by the documents program.
int run_breakdown_of_legacy_workbook(Arguments arguments) {
    if (arguments.size() != 1 || !is_legacy_workbook_path(path_from_utf8(arguments[0]))) {
        return run_in_program(DOCUMENTS_PROGRAM, BREAKDOWN_SYNTAX.name, arguments);
    }
    return run_guarded(BREAKDOWN_SYNTAX.usage, [&] {
        XlsWorkbook workbook(path_from_utf8(parse_file_arguments(arguments, {}).input));
        print_breakdown(workbook, WorkbookFormat::legacy_xls);
    });
}

}  // namespace

std::span<const Command> program_commands() {
    static constexpr Command table[] = {
        printed_here<ITEM_SYNTAX, XLSX_AND_REVIEW_OPTIONS, print_item>(),
        printed_here<INDEX_SYNTAX, XLSX_AND_REVIEW_OPTIONS, print_index>(),
        printed_here<SERVICE_SYNTAX, XLSX_OPTIONS, print_service>(),
        printed_here<SINGLE_ITEM_SYNTAX, XLSX_AND_REVIEW_OPTIONS, print_single_item>(),
        handed_to<COMBINED_SYNTAX, DOCUMENTS_PROGRAM>(),
        handed_to<ROUNDS_SYNTAX, DOCUMENTS_PROGRAM>(),
        handed_to<NEXT_ROUND_SYNTAX, DOCUMENTS_PROGRAM>(),
        handed_to<CONTRACT_PDF_SYNTAX, READERS_PROGRAM>(),
        {BREAKDOWN_SYNTAX.name, BREAKDOWN_SYNTAX.usage, run_breakdown_of_legacy_workbook},
        handed_to<LABOR_WAGES_SYNTAX, READERS_PROGRAM>(),
        handed_to<MARKET_NOTICES_SYNTAX, READERS_PROGRAM>(),
        handed_to<BASE_DATE_SYNTAX, READERS_PROGRAM>(),
    };
    return table;
}

}  // namespace semir::cli
