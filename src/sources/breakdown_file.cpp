// The bill of quantities from a file of either format; the format is chosen by the file's name.

#include "platform/documents/xls/xls_reader.h"
#include "platform/documents/xlsx/xlsx_reader.h"
#include "sources/breakdown_parser.h"

namespace semir {

BreakdownParseResult parse_breakdown_file(const std::filesystem::path& path) {
    if (is_legacy_workbook_path(path)) {
        XlsWorkbook workbook(path);
        return parse_breakdown_workbook(workbook, WorkbookFormat::legacy_xls);
    }
    XlsxWorkbook workbook(path);
    return parse_breakdown_workbook(workbook, WorkbookFormat::xlsx);
}

}  // namespace semir
