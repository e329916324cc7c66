#pragma once
// What every subcommand shares: reading its arguments, turning failures into the exit status and a
// Korean message on stderr, and writing its JSON result to stdout only once it is complete.

#include "cli/commands.h"
#include "cli/json_writer.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace semir::cli {

// A usage error (exit 1): wrong number of arguments, an unknown option, an option without its value.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One input file followed by options that each take a value ("--xlsx OUT.xlsx").
struct FileArguments {
    std::string input;
    std::map<std::string, std::string, std::less<>> options;
};
// Reading the arguments also names the input file for the messages about it (case_file_label).
[[nodiscard]] FileArguments parse_file_arguments(Arguments arguments, OptionNames known_options);

// The input file as the user named it, by its file name ("item.semir 항목 'item.rows[2]…'"), so that
// a message points at the file given, whatever it is called.
[[nodiscard]] const std::string& case_file_label();

// Runs `body` and returns the exit status: 0 when it returns, 1 on UsageError (with `usage` on
// stderr), 2 on any other failure with its message on stderr.
[[nodiscard]] int run_guarded(std::string_view usage, const std::function<void()>& body);

// Runs `write` with a JsonWriter whose text goes to stdout in pieces as it grows, then ends the line.
// Call it only once the result is complete, so that a failure never leaves half a document behind;
// a failed write to stdout is itself a failure.
void write_json_to_stdout(const std::function<void(JsonWriter&)>& write);

}  // namespace semir::cli
