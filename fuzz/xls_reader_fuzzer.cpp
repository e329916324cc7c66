// Feeds arbitrary bytes to the legacy .xls reader (FreeXL and the saved-value records) as a workbook
// file and reads every sheet. Any outcome but a WorkbookError or a normal return is a finding.

#include "platform/workbook.h"
#include "platform/xls_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::filesystem::path scratch_file() {
    return std::filesystem::temp_directory_path() / ("semir_xls_fuzz_" + std::to_string(::getpid()) + ".xls");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = scratch_file();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    try {
        semir::XlsWorkbook workbook(path);
        for (std::size_t i = 0; i < workbook.sheet_names().size() && i < 4; ++i) {
            workbook.read_sheet(i, [&](const semir::SheetRow& row) {
                for (const semir::SheetCell& cell : row.cells) {
                    if (cell.column >= row.width) __builtin_trap();  // the reader's promise
                }
            });
        }
    } catch (const semir::WorkbookError&) {
    }
    return 0;
}

// FreeXL 1.0.6 loses a few kilobytes inside freexl_open() on some damaged files (its own bug, not a
// memory-safety fault); our code stays under leak checking.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfreexl.so\n"; }
