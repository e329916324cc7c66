#pragma once
// Reader of legacy .xls workbooks (BIFF, Excel 97-2003) on FreeXL: sheet names in workbook order and
// the cells of a sheet, every row as wide as the sheet.
//
// Values as FreeXL gives them: numbers (whole numbers stored compactly included) as doubles, texts
// in UTF-8, and dates, times and date-times as text ("2024-03-31", "2024-03-31 12:00:00"). FreeXL
// skips formulas and truth/error values; those come from the workbook's records (XlsStoredValues),
// so that a formula cell gives the value saved with it.

#include "platform/workbook.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace semir {

class XlsStoredValues;

struct XlsLimits {
    // Text handed out by one read_sheet; beyond it the read is refused (see XlsxLimits).
    std::uint64_t max_sheet_text_bytes = 64ULL * 1024 * 1024;
};

// The widest and longest sheet the format holds (BIFF8); a file that declares more is damaged.
inline constexpr std::uint32_t MAX_XLS_ROWS = 65536;
inline constexpr std::uint32_t MAX_XLS_COLUMNS = 256;

class XlsWorkbook final : public Workbook {
public:
    // Opens the workbook and reads the list of sheets. Throws WorkbookError when the file is missing,
    // not a BIFF workbook, password-protected or damaged beyond reading.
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
    const void* handle_ = nullptr;
    std::vector<std::string> sheet_names_;
    std::unique_ptr<XlsStoredValues> stored_values_;
};

}  // namespace semir
