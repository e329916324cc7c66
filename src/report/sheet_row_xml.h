#pragma once
// One row of a sheet as the package's XML, composed in memory and written in one piece.
//
// In constant-memory mode libxlsxwriter formats every cell with fprintf as it writes the row out;
// for the item method's detail sheet (tens of thousands of rows of numbers) that formatting was
// about a third of saving the workbook. The plain rows (numbers, blanks and texts that need neither
// escaping nor preserved blanks, no height of their own) are composed here instead, byte for byte as
// libxlsxwriter writes them, into the same working file; every other row still goes through it.

#include <cstdint>
#include <string>
#include <string_view>

namespace semir {

class SheetRowXml {
public:
    // Whether a text can be written as it is: libxlsxwriter escapes &, < and >, marks a text that
    // begins or ends with a blank to be preserved, and control characters need escapes of their own.
    [[nodiscard]] static bool is_plain_text(std::string_view text);

    // Starts row `row` (from 1), dropping the row composed before.
    void begin(int row);
    // Cells in column order, `column` 'A'..'Z'; `style` is the cell's xf index (0 writes none).
    void blank(char column, std::int32_t style);
    void number(char column, std::int32_t style, double value);
    void text(char column, std::int32_t style, std::string_view plain_text);
    // The row's XML, ended.
    [[nodiscard]] std::string_view finish();

private:
    void cell_start(char column, std::int32_t style);
    std::string xml_;
    std::string row_number_;
};

}  // namespace semir
