// semir-cli breakdown FILE.xls|FILE.xlsx: reads a bill of quantities and prints what was found as one
// JSON object with the fields of BreakdownParseResult. Amounts are decimal texts, absent ones null.
// The text is streamed out as it is written: a bill of fifty thousand items never exists twice over.

#include "cli/command_support.h"
#include "cli/document_commands.h"
#include "platform/text/path_text.h"

namespace semir::cli {

int run_breakdown(Arguments arguments) {
    return run_guarded(BREAKDOWN_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {});
        print_breakdown(parse_breakdown_file(path_from_utf8(parsed.input)));
    });
}

}  // namespace semir::cli
