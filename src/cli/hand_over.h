#pragma once
// The readers of contract PDFs and of the research institute's pages need MuPDF and libcurl, which
// bring some forty shared libraries. On Linux they live in a program of their own beside semir-cli,
// semir-cli-readers, so that the engine commands start without loading them; semir-cli runs it in its
// own place for those subcommands.

namespace semir::cli {

inline constexpr const char* READERS_PROGRAM = "semir-cli-readers";

// Replaces this process with READERS_PROGRAM from the folder of this program, given the same
// arguments. Returns only when that fails, with the exit status of a failure (message on stderr).
[[nodiscard]] int run_in_readers_program(char** argv);

}  // namespace semir::cli
