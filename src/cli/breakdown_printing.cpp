/*
 * Prints a breakdown as one JSON object, either from a finished result or item by item while the
 * workbook is still being parsed.
 */
#include "cli/command_support.h"
#include "cli/document_commands.h"
#include "cli/result_json.h"

namespace semir::cli {

void print_breakdown(const BreakdownParseResult& result) {
    write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
}

void print_breakdown(WorkbookReader& workbook, WorkbookFormat format) {
    write_json_to_stdout([&](JsonWriter& out) {
        bool head_written = false;
        const BreakdownParseResult result = parse_breakdown_workbook(
            workbook, format, [&](const BreakdownParseResult& so_far, const BreakdownLineItem& item) {
                if (!head_written) write_breakdown_head(out, so_far);
                head_written = true;
                write_json(out, item);
            });
        // A workbook without items never runs the callback, so the head is written here from the
        // final result.
        if (!head_written) write_breakdown_head(out, result);
        write_breakdown_tail(out, result);
    });
}

}  // namespace semir::cli
