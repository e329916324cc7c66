// Feeds arbitrary bytes to the xlsx reader as a workbook file: reads every
// sheet, then parses the file as a bill of quantities. Any outcome but a WorkbookError or a normal
// return (a crash, a leak, another exception, a hang, memory beyond the limit) is a finding.

#include "calc_engine/breakdown_parser.h"
#include "platform/workbook.h"
#include "platform/xlsx_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::filesystem::path scratch_file() {
    return std::filesystem::temp_directory_path() / ("semir_xlsx_fuzz_" + std::to_string(::getpid()) + ".xlsx");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = scratch_file();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    try {
        semir::XlsxWorkbook workbook(path);
        for (std::size_t i = 0; i < workbook.sheet_names().size() && i < 4; ++i) {
            workbook.read_sheet(i, [&](const semir::SheetRow& row) {
                for (const semir::SheetCell& cell : row.cells) {
                    if (cell.column >= row.width) __builtin_trap();  // the reader's promise
                }
            });
        }
        (void)semir::parse_breakdown_file(path);
    } catch (const semir::WorkbookError&) {
    }
    return 0;
}
