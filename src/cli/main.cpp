// semir-cli: everything the engine, the readers and the writers do, without a display.

#include "cli/commands.h"
#include "cli/document_commands.h"
#include "cli/engine_commands.h"
#ifdef SEMIR_CLI_READERS_APART
#include "cli/hand_over.h"
#endif
#include "cli/institute_commands.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using semir::cli::Command;

// The table of subcommands; each entry's run function lives in its own source file.
const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        semir::cli::ITEM_COMMAND,
        semir::cli::INDEX_COMMAND,
        semir::cli::SERVICE_COMMAND,
        semir::cli::COMBINED_COMMAND,
#ifdef SEMIR_CLI_READERS_APART
        semir::cli::CONTRACT_PDF_SYNTAX,
        semir::cli::BREAKDOWN_COMMAND,
        semir::cli::LABOR_WAGES_SYNTAX,
        semir::cli::MARKET_NOTICES_SYNTAX,
#else
        semir::cli::CONTRACT_PDF_COMMAND,
        semir::cli::BREAKDOWN_COMMAND,
        semir::cli::LABOR_WAGES_COMMAND,
        semir::cli::MARKET_NOTICES_COMMAND,
#endif
    };
    return table;
}

void print_usage(std::FILE* out) {
    std::fputs("usage: semir-cli COMMAND ARGS...\n\ncommands:\n", out);
    for (const Command& command : commands()) {
        std::fprintf(out, "  %.*s\n", static_cast<int>(command.usage.size()), command.usage.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        print_usage(stderr);
        return semir::cli::kExitUsage;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h") {
        print_usage(stdout);
        return semir::cli::kExitOk;
    }
    for (const Command& command : commands()) {
        if (arguments[0] == command.name) {
#ifdef SEMIR_CLI_READERS_APART
            if (command.run == nullptr) return semir::cli::run_in_readers_program(argv);
#endif
            return command.run(semir::cli::Arguments(arguments).subspan(1));
        }
    }
    std::fprintf(stderr, "semir-cli: unknown command '%s'\n", arguments[0].c_str());
    print_usage(stderr);
    return semir::cli::kExitUsage;
}
