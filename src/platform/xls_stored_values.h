#pragma once
// The values of a legacy .xls workbook that FreeXL leaves out: the result saved with each formula
// (a number, a text, a truth value or an error), and constant truth and error values. FreeXL skips
// those records, so a total computed by a formula would read as an empty cell.
//
// They are read here from the BIFF records of the workbook stream, which libgsf takes out of the
// compound file. Everything is bounds-checked against the stream; a record that does not fit ends
// the walk, keeping what was read before it.

#include "platform/workbook.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace semir {

struct XlsStoredValue {
    std::uint32_t row = 0;
    SheetCell cell;  // cell.column is the value's column
};

class XlsStoredValues {
public:
    // Reads the workbook stream and its list of sheets. Never throws: a file whose stream cannot be
    // read simply has no stored values (FreeXL reports why it cannot be opened).
    explicit XlsStoredValues(const std::filesystem::path& path);

    // The stored values of the sheet named `name`, the `position`-th sheet of the workbook, sorted by
    // row and column (a later record for the same cell wins). `damaged` is set when the sheet's
    // records end in damage.
    [[nodiscard]] std::vector<XlsStoredValue> of_sheet(std::size_t position, std::string_view name,
                                                       bool& damaged) const;

    // Most bytes of workbook stream read; a larger stream is left alone.
    static constexpr std::uint64_t MAX_STREAM_BYTES = 256ULL * 1024 * 1024;

private:
    struct Sheet {
        std::string name;
        std::uint32_t offset = 0;  // of its BOF record in the stream
    };

    std::vector<std::uint8_t> stream_;
    std::vector<Sheet> sheets_;
    bool biff8_ = true;               // BIFF8 (Excel 97-2003) rather than BIFF5 (Excel 5/95)
    std::uint16_t codepage_ = 1252;   // of 8-bit texts in BIFF5
};

}  // namespace semir
