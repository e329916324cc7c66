#pragma once
// Running a program as a separate process and capturing what it wrote, for tests that check a
// command's whole behaviour (output, messages, exit status).

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace semir::test {

struct ProcessResult {
    int exit_code = -1;      // the status passed to exit(); -1 when killed by a signal
    int signal = 0;          // the signal that ended it, 0 when it exited
    bool timed_out = false;  // killed because it ran past the time limit
    std::string out;         // everything written to stdout
    std::string err;         // everything written to stderr
};

struct ProcessOptions {
    std::optional<std::string> input;      // fed to stdin (else stdin is /dev/null)
    std::vector<std::string> environment;  // extra NAME=VALUE entries
    std::optional<std::string> working_directory;
    std::chrono::milliseconds timeout = std::chrono::seconds(120);
};

// argv[0] is the program's path (no PATH search). Throws std::runtime_error when it cannot be started.
[[nodiscard]] ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

}  // namespace semir::test
