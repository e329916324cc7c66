#pragma once
// The file of next-round's --done option: the quantities done by the new base date, per item row.
//
// A small JSON object whose members are the rows' 순번 (seq) and whose values are the quantities, as
// decimal text or plain numbers: {"1": "120", "2": "12.5"}. A row the file leaves out has done nothing.

#include "case/next_round.h"

#include <filesystem>
#include <string>

namespace semir::cli {

// Throws CaseFileError with the Korean message naming the file (`label`, its name) and the
// member: an unreadable file, no JSON object, a value that is no number or is negative.
[[nodiscard]] DoneQuantities read_done_quantities(const std::filesystem::path& path, const std::string& label);

}  // namespace semir::cli
