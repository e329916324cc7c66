// Reads every row of the bill sheet ("내역서", else the first) into memory, as the Python peers do:
// the same work as `list(ws.iter_rows(values_only=True))` with openpyxl or `sheet.row_values` for
// every row with xlrd. Prints the number of rows. See bench/README.md.
// With --discard the rows are counted and dropped: the memory of reading alone.
//
//   breakdown_read_bench FILE.xlsx|FILE.xls [--discard]

#include "platform/documents/workbook_reader.h"
#include "platform/documents/xls/xls_reader.h"
#include "platform/documents/xlsx/xlsx_reader.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const bool discard = argc == 3 && std::string(argv[2]) == "--discard";
    if (argc != 2 && !discard) {
        std::fputs("usage: breakdown_read_bench FILE.xlsx|FILE.xls [--discard]\n", stderr);
        return 1;
    }
    try {
        const std::filesystem::path path = argv[1];
        std::unique_ptr<semir::WorkbookReader> workbook;
        if (path.extension() == ".xls") {
            workbook = std::make_unique<semir::XlsWorkbook>(path);
        } else {
            workbook = std::make_unique<semir::XlsxWorkbook>(path);
        }
        const auto& names = workbook->sheet_names();
        const auto named = std::find(names.begin(), names.end(), "내역서");
        const std::size_t sheet = named == names.end() ? 0 : static_cast<std::size_t>(named - names.begin());
        std::vector<std::vector<semir::SheetCell>> rows;
        std::size_t count = 0;
        workbook->read_sheet(sheet, [&](const semir::SheetRow& row) {
            count = static_cast<std::size_t>(row.index) + 1;
            if (discard) return;
            if (rows.size() <= row.index) rows.resize(count);
            rows[row.index].assign(row.cells.begin(), row.cells.end());
        });
        std::printf("%zu\n", count);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
