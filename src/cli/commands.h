#pragma once
// The subcommands of semir-cli. Each returns the process exit status:
// 0 success, 2 invalid input or a failed calculation/read/write (Korean message on stderr), 1 usage.

#include <span>
#include <string>
#include <string_view>

namespace semir::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitFailure = 2;

using Arguments = std::span<const std::string>;         // after the subcommand name
using OptionNames = std::span<const std::string_view>;  // "--xlsx", ...

struct Command {
    std::string_view name;
    std::string_view usage;           // one line for --help
    int (*run)(Arguments arguments);  // nullptr in the syntax alone (name and usage)
};

}  // namespace semir::cli
