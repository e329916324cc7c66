#pragma once
// semir-cli on Linux is three programs side by side, so that each command starts with only the shared
// libraries it uses (the dynamic loader's work is most of a small case's time):
// - semir-cli itself: the engine commands printing their results, and the legacy .xls bill of
//   quantities, which needs no library beyond the C++ runtime and the case-file parser;
// - semir-cli-documents: everything that writes a workbook or a review opinion or reads an .xlsx
//   (libxlsxwriter, libzip, libxml2 and what they bring: ICU, OpenSSL's libcrypto);
// - semir-cli-readers: contract PDFs, the research institute's pages and the base-date search, which
//   asks on-line services (MuPDF, libcurl: some forty more libraries).
// semir-cli runs the other two in its own place for the commands they own. Windows keeps one program.

#include "cli/commands.h"

#include <string_view>

namespace semir::cli {

inline constexpr const char* DOCUMENTS_PROGRAM = "semir-cli-documents";
inline constexpr const char* READERS_PROGRAM = "semir-cli-readers";

// Replaces this process with `program` from the folder of this program, running `command` with the
// same arguments. Returns only when that fails, with the exit status of a failure (message on stderr).
[[nodiscard]] int run_in_program(const char* program, std::string_view command, Arguments arguments);

// Whether any argument is one of `options` (an option naming a file to write, say).
[[nodiscard]] bool names_any_option(Arguments arguments, OptionNames options);

}  // namespace semir::cli
