#pragma once
// The table of subcommands of one program. Each program links exactly one table (program_*.cpp), so
// that it links only the libraries its own commands use; hand_over.h says which program runs what.

#include "cli/commands.h"

#include <span>

namespace semir::cli {

// In the order --help lists them.
[[nodiscard]] std::span<const Command> program_commands();

}  // namespace semir::cli
