#pragma once
// Whether a workbook libxlsxwriter has just written is whole. libxlsxwriter assembles each part of
// the package in a working file and copies it into the zip without checking that the writes to that
// working file succeeded: on a full disk it reports success for a workbook whose sheet ends half-way
// through a row, with zip checksums that match the cut part. Reading the package back is the only
// way to know.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace semir {

// Reads the package at `file` and gives the name of the first part that is not whole, or nothing
// when every part is: each part inflates to its end with the checksum it declares, each XML part is
// well-formed to its last end tag, and the rows of sheet i (xl/worksheets/sheet{i}.xml, from 1) are
// exactly `sheet_data_bytes[i - 1]` bytes long, what the working file of its rows held. A file that
// is not a zip archive at all counts as not whole ("").
[[nodiscard]] std::optional<std::string> incomplete_workbook_part(const std::filesystem::path& file,
                                                                  const std::vector<std::uint64_t>& sheet_data_bytes);

}  // namespace semir
