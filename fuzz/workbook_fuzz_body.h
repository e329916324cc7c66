#pragma once
// What the two workbook fuzzers (.xls and .xlsx) do with their bytes, apart from the reader: write them
// to a scratch file, read every sheet (at most four) through `Workbook`, then parse the file as a bill
// of quantities. Any outcome but a WorkbookError or a normal return (a crash, a leak, another
// exception, a hang, memory beyond the limit) is a finding.

#include "platform/documents/workbook_reader.h"
#include "sources/breakdown_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace semir::fuzz {

// One scratch file per fuzzing process, e.g. "semir_xls_fuzz_1234.xls" for the extension "xls".
inline std::filesystem::path scratch_file(const std::string& extension) {
    return std::filesystem::temp_directory_path() /
           ("semir_" + extension + "_fuzz_" + std::to_string(::getpid()) + "." + extension);
}

template <class Workbook>
int read_workbook_bytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    try {
        Workbook workbook(path);
        for (std::size_t i = 0; i < workbook.sheet_names().size() && i < 4; ++i) {
            workbook.read_sheet(i, [&](const SheetRow& row) {
                for (const SheetCell& cell : row.cells) {
                    if (cell.column >= row.width) __builtin_trap();  // the reader's promise
                }
            });
        }
        (void)parse_breakdown_file(path);
    } catch (const WorkbookError&) {
    }
    return 0;
}

}  // namespace semir::fuzz
