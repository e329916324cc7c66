#pragma once
// Reader of legacy .xls workbooks (BIFF8, Excel 97-2003, and BIFF5, Excel 5/95): sheet names in
// workbook order and the stored values of a sheet, every row as wide as the sheet.
//
// Values: numbers as doubles (whole numbers stored compactly included), texts in UTF-8 (shared
// strings, cell texts, BIFF5 texts through the workbook's code page), truth values, error codes, and
// for a formula the value saved with it. Dates are numbers with a date format in the file; they stay
// the serial numbers stored.

#include "platform/documents/workbook_reader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace semir {

namespace biff {
class WorkbookStream;
}

struct XlsLimits {
    // Text handed out by one read_sheet; beyond it the read is refused (see XlsxLimits).
    std::uint64_t max_sheet_text_bytes = 64ULL * 1024 * 1024;
};

class XlsWorkbook final : public WorkbookReader {
public:
    // Opens the workbook and reads the list of sheets. Throws WorkbookError when the file is missing,
    // not an Excel 97-2003 or 5/95 workbook, password-protected, or too damaged to list its sheets.
    explicit XlsWorkbook(const std::filesystem::path& path, XlsLimits limits = {});
    ~XlsWorkbook() override;
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    [[nodiscard]] const std::vector<std::string>& sheet_names() const override { return sheet_names_; }
    // Every row from the first to the sheet's last, each with the sheet's width.
    void read_sheet(std::size_t index, const SheetRowHandler& handler) override;

private:
    std::filesystem::path path_;
    XlsLimits limits_;
    std::unique_ptr<biff::WorkbookStream> stream_;
    std::vector<std::string> sheet_names_;
};

}  // namespace semir
