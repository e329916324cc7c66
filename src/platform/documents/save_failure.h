#pragma once
// Why a file could not be saved, as a Korean sentence that tells the user what to do. Every writer
// (workbooks, documents and the replacement of the user's file) words its failures here, so that the
// English of the C library or of a writer library never reaches a person on its own: a cause without
// a sentence of its own gets a general Korean one, with the raw reason after it.

#include <string>
#include <string_view>
#include <system_error>

namespace semir {

// Causes that do not come with an error number of the operating system.
enum class SaveFailureCause {
    text_too_long_for_cell,  // a spreadsheet cell holds at most 32,767 characters
    out_of_memory,
    // A writer library's working file came out shorter than what was written to it: the library
    // does not check its own writes, and in practice the disk had filled up under it.
    written_short,
    // The chosen name is a device, a pipe (FIFO) or a socket, which a save must not replace.
    not_a_regular_file,
    // The chosen name is a link whose target is missing, and the system cannot say where it points.
    broken_link,
};

[[nodiscard]] std::string save_failure_reason(SaveFailureCause cause);

// The operating system's error (an errno value in the generic category, or a system error code).
// `raw` is the library's own wording, kept after a general sentence when the error has none.
[[nodiscard]] std::string save_failure_reason(const std::error_code& error, std::string_view raw = {});

// The same for a C library errno value.
[[nodiscard]] std::string save_failure_reason_from_errno(int error_number, std::string_view raw = {});

// A failure that only the writer library can word: a general Korean sentence with its raw reason.
[[nodiscard]] std::string unmapped_save_failure_reason(std::string_view raw);

}  // namespace semir
