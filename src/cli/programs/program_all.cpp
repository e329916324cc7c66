// Every subcommand run in this program: semir-cli on Windows, and semir-cli-readers on Linux.

#include "cli/base_date_command.h"
#include "cli/document_commands.h"
#include "cli/engine_commands.h"
#include "cli/institute_commands.h"
#include "cli/program.h"
#include "cli/round_commands.h"

namespace semir::cli {

std::span<const Command> program_commands() {
    static constexpr Command table[] = {
        ITEM_COMMAND,           INDEX_COMMAND,        SERVICE_COMMAND,   COMBINED_COMMAND,
        SINGLE_ITEM_COMMAND,    CONTRACT_PDF_COMMAND, BREAKDOWN_COMMAND, LABOR_WAGES_COMMAND,
        MARKET_NOTICES_COMMAND, BASE_DATE_COMMAND,    ROUNDS_COMMAND,    NEXT_ROUND_COMMAND,
    };
    return table;
}

}  // namespace semir::cli
