#pragma once
// Reads back a written .xlsx package part by part (workbook, shared strings, styles, sheets) so that
// a test can check what the file holds: cell values and formulas, number formats, fonts, borders,
// alignment, merges, widths, heights, sheet order and the active sheet.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace semir::test {

// The look of one cell, resolved through the styles part.
struct CellFormat {
    bool bold = false;
    bool italic = false;
    double font_size = 0;
    std::string font_color;     // "RRGGBB", empty when none is set
    std::string number_format;  // the format code; "General" when none
    std::string horizontal;     // "" when not set
    std::string vertical;       // "" when not set
    bool wrap = false;
    bool boxed = false;  // a thin line on all four sides
};

struct XlsxCell {
    std::string type;                    // the t attribute: "" (a number), "s", "str", "inlineStr", "b"
    std::string value;                   // shared strings resolved; the number's text
    std::optional<std::string> formula;  // with a leading "="
    std::size_t style = 0;
};

struct XlsxSheet {
    std::string name;
    std::map<std::string, XlsxCell> cells;        // by reference, "A1"
    std::map<std::string, double> column_widths;  // by column letter, as stored
    std::map<int, double> row_heights;            // custom heights only
    std::vector<std::string> merges;              // "A16:F16"
    bool tab_selected = false;

    [[nodiscard]] const XlsxCell* find(std::string_view reference) const;
    // The text of a text cell; empty for an empty or missing cell. Fails the test for other kinds.
    [[nodiscard]] std::string text(std::string_view reference) const;
    // The value of a number cell (no formula). Fails for other kinds.
    [[nodiscard]] double number(std::string_view reference) const;
    // The formula with its leading "=", or empty when the cell holds none.
    [[nodiscard]] std::string formula(std::string_view reference) const;
    // The highest row that holds a cell.
    [[nodiscard]] int last_row() const;
};

class XlsxPackage {
public:
    explicit XlsxPackage(const std::filesystem::path& file);

    [[nodiscard]] const std::vector<std::string>& sheet_names() const { return sheet_names_; }
    // Index of the sheet shown on opening (workbookView activeTab, 0 when absent).
    [[nodiscard]] std::size_t active_sheet() const { return active_sheet_; }
    [[nodiscard]] const XlsxSheet& sheet(std::string_view name) const;
    [[nodiscard]] CellFormat format(const XlsxSheet& sheet, std::string_view reference) const;
    // Whether the workbook asks the application to recompute every formula on load.
    [[nodiscard]] bool full_calc_on_load() const { return full_calc_on_load_; }

private:
    std::vector<std::string> sheet_names_;
    std::map<std::string, XlsxSheet, std::less<>> sheets_;
    std::size_t active_sheet_ = 0;
    bool full_calc_on_load_ = false;
    std::vector<CellFormat> cell_formats_;  // by xf index
};

// Rewrites the number stored in one cell of a sheet inside the package, as a user typing a new value
// in the spreadsheet application would; every other part stays as it was.
void set_number_cell(const std::filesystem::path& file, std::string_view sheet, std::string_view reference,
                     std::string_view number);

}  // namespace semir::test
