// Feeds arbitrary bytes to the xlsx reader as a workbook file: see workbook_fuzz_body.h.

#include "platform/documents/xlsx/xlsx_reader.h"
#include "workbook_fuzz_body.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = semir::fuzz::scratch_file("xlsx");
    return semir::fuzz::read_workbook_bytes<semir::XlsxWorkbook>(path, data, size);
}
