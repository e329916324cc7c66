// semir-cli contract-pdf FILE.pdf: what the contract reader finds in an e-procurement contract PDF, as
// one JSON object with the fields of ParsedContract and `looks_like_scanned_pdf`. Text that is not
// valid UTF-8 is written replaced rather than refused: a damaged PDF still reports.

#include "cli/command_support.h"
#include "cli/document_commands.h"
#include "cli/result_json.h"
#include "platform/text/path_text.h"
#include "sources/contract_parser.h"

namespace semir::cli {

int run_contract_pdf(Arguments arguments) {
    return run_guarded(CONTRACT_PDF_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {});
        const ParsedContract contract = parse_contract_pdf(path_from_utf8(parsed.input));
        write_json_to_stdout([&](JsonWriter& out) { write_json(out, contract); });
    });
}

}  // namespace semir::cli
