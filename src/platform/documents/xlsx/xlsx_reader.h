#pragma once
// Reader of .xlsx workbooks (Office Open XML spreadsheets): sheet names in workbook order and the
// stored values of a sheet, streamed row by row.
//
// Values: shared strings (rich-text runs joined, phonetic guides left out) and inline strings as
// text, numbers as numbers with the text the file writes for them, booleans, error codes, and for a
// formula the value saved with it (a formula saved without a value gives an empty cell). Dates are
// numbers with a date format in the file; they stay the serial numbers stored.

#include "platform/documents/workbook_reader.h"
#include "platform/documents/xlsx/xlsx_package.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace semir {

struct XlsxLimits {
    // Inflated size of any one XML part; beyond it the workbook is refused.
    std::uint64_t max_part_bytes = 128ULL * 1024 * 1024;
    // Text handed out by one read_sheet (cell texts and number texts); beyond it the read is refused,
    // so that a few shared strings repeated in millions of cells cannot exhaust memory.
    std::uint64_t max_sheet_text_bytes = 64ULL * 1024 * 1024;
};

// Decodes the _xHHHH_ escapes with which the format writes characters XML cannot hold
// ("_x000D_" is a carriage return, "_x005F_" a literal underscore).
[[nodiscard]] std::string decode_xlsx_escapes(std::string_view text);

// Column of a cell reference ("C7" -> 2, "AA1" -> 26, "XFE1" -> 16384, past the sheet's width);
// nothing when it does not start with 1 to 3 letters.
[[nodiscard]] std::optional<std::uint32_t> column_of_reference(std::string_view reference);

class XlsxWorkbook final : public WorkbookReader {
public:
    // Opens the package and reads the list of sheets. Throws WorkbookError when the file is not a
    // readable zip, has no workbook part or no sheet, or a part passes the limits.
    explicit XlsxWorkbook(const std::filesystem::path& path, XlsxLimits limits = {});

    [[nodiscard]] const std::vector<std::string>& sheet_names() const override { return sheet_names_; }
    void read_sheet(std::size_t index, const SheetRowHandler& handler) override;

private:
    // All shared strings in one buffer; string i is text_[offsets_[i], offsets_[i + 1]).
    struct SharedStrings {
        std::string text;
        std::vector<std::uint32_t> offsets{0};
        [[nodiscard]] std::size_t size() const { return offsets.size() - 1; }
        [[nodiscard]] std::string_view at(std::size_t i) const {
            return std::string_view(text).substr(offsets[i], offsets[i + 1] - offsets[i]);
        }
    };

    void read_workbook_part(const std::string& workbook_part);
    void load_shared_strings();

    XlsxPackage package_;
    XlsxLimits limits_;
    std::vector<std::string> sheet_names_;
    std::vector<std::string> sheet_parts_;  // empty where the sheet's relationship is missing
    std::string shared_strings_part_;
    bool shared_strings_loaded_ = false;
    SharedStrings shared_strings_;
};

}  // namespace semir
