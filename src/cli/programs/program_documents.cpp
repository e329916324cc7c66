// semir-cli-documents on Linux: the engine commands with their workbooks and review opinions, and the
// bill of quantities in either format. The PDF and web-page readers go to semir-cli-readers.

#include "cli/base_date_command.h"
#include "cli/document_commands.h"
#include "cli/engine_commands.h"
#include "cli/hand_over.h"
#include "cli/institute_commands.h"
#include "cli/program.h"
#include "cli/round_commands.h"

namespace semir::cli {
namespace {

template <const Command& syntax>
constexpr Command handed_to_readers() {
    return {syntax.name, syntax.usage,
            [](Arguments arguments) { return run_in_program(READERS_PROGRAM, syntax.name, arguments); }};
}

}  // namespace

std::span<const Command> program_commands() {
    static constexpr Command table[] = {
        ITEM_COMMAND,
        INDEX_COMMAND,
        SERVICE_COMMAND,
        COMBINED_COMMAND,
        SINGLE_ITEM_COMMAND,
        ROUNDS_COMMAND,
        NEXT_ROUND_COMMAND,
        handed_to_readers<CONTRACT_PDF_SYNTAX>(),
        BREAKDOWN_COMMAND,
        handed_to_readers<LABOR_WAGES_SYNTAX>(),
        handed_to_readers<MARKET_NOTICES_SYNTAX>(),
        handed_to_readers<BASE_DATE_SYNTAX>(),
    };
    return table;
}

}  // namespace semir::cli
