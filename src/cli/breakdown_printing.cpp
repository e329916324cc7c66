#include "cli/command_support.h"
#include "cli/document_commands.h"
#include "cli/result_json.h"

namespace semir::cli {

void print_breakdown(const BreakdownParseResult& result) {
    write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
}

}  // namespace semir::cli
