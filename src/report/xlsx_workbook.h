#pragma once
// A small layer over libxlsxwriter for the report writers. A worksheet is first filled in memory,
// value and style of each cell kept apart, so that a writer can lay a border over a row whose cells
// it has already written (the boxed rows of the request forms); `save_as` then writes the whole
// workbook through libxlsxwriter into a temporary file beside the target, reads it back to make sure
// it is whole, and only then replaces the user's file, so a failed write never destroys an earlier
// workbook.
//
// Rows and columns are named as the spreadsheet shows them: rows from 1, columns by letter 'A'..'Z'.
//
// Every sheet prints as a form: A4, one page wide, its table's heading row on every page. The page
// setup is decided here for all sheets alike, from what a sheet holds (see `save_as`).

#include "platform/text/decimal.h"

#include <compare>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace semir {

// A workbook could not be written; what() is the Korean message shown under "저장 오류".
class WorkbookWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number that a spreadsheet cell can hold: finite and no larger in magnitude than about 1E+308.
[[nodiscard]] bool is_spreadsheet_number(double value);
// The refusal of a value that is not one, naming what it means ("원계약금액").
[[nodiscard]] WorkbookWriteError number_out_of_range(std::string_view meaning);

enum class HorizontalAlign : std::uint8_t { general, center };
enum class VerticalAlign : std::uint8_t { bottom, center, top };

// Everything a cell's look is made of. A default-constructed style is the workbook's default.
struct CellStyle {
    bool bold = false;
    bool italic = false;
    int font_size = 0;                          // points; 0 keeps the workbook's default size
    std::optional<std::uint32_t> font_color{};  // 0xRRGGBB
    std::string number_format{};                // empty: General
    HorizontalAlign horizontal = HorizontalAlign::general;
    VerticalAlign vertical = VerticalAlign::bottom;
    bool wrap = false;
    bool box = false;  // a thin line on all four sides

    auto operator<=>(const CellStyle&) const = default;
    // This style with the other's non-default parts laid over it.
    [[nodiscard]] CellStyle operator|(const CellStyle& other) const;
};

class Workbook;

// A native line chart of the spreadsheet over columns of the sheet that holds it: one category column
// (the x axis) and one line per value column, all over the same rows. The application draws it from
// the cells, so the chart follows any change the user makes to them.
struct LineChart {
    struct Line {
        std::string name;  // the legend's text
        char column;
        std::optional<std::uint32_t> color{};  // 0xRRGGBB; the application's own colour when absent
        bool dashed = false;
        bool markers = false;
    };
    std::string title;
    char category_column = 'A';
    int first_row = 1;
    int last_row = 1;
    std::vector<Line> lines;
    std::string value_axis_format;  // number format of the value axis ("0.0%"); empty: General
    // Where the chart's top left corner sits, and its size in pixels.
    int anchor_row = 1;
    char anchor_column = 'A';
    int width_pixels = 720;
    int height_pixels = 320;
};

class Worksheet {
public:
    [[nodiscard]] const std::string& name() const { return name_; }

    void text(int row, char column, std::string_view value, const CellStyle& style = {});
    void number(int row, char column, double value, const CellStyle& style = {});
    // The nearest spreadsheet number to the exact value; only the display is shaped by a format.
    void number(int row, char column, const Decimal& value, const CellStyle& style = {});
    // Stored without a computed result, so that the spreadsheet application evaluates it on open.
    void formula(int row, char column, std::string formula, const CellStyle& style = {});
    // Adds a thin line on all four sides to every cell from `first` to `last`, empty ones included.
    void box(int row, char first, char last);
    // Merges the cells of one row; the merged cell shows the content and style of the first one.
    void merge(int row, char first, char last);
    void column_width(char column, double characters);
    void row_height(int row, double points);
    // The row of headings above the sheet's table: printed again at the top of every page, and its
    // texts name a column in messages about the cells below it.
    void table_heading_row(int row);
    // The column whose text names a row in those messages ('A' unless told: the item table's
    // names stand beside its 순번).
    void row_label_column(char column);
    // Places a native line chart on the sheet.
    void line_chart(LineChart chart) { charts_.push_back(std::move(chart)); }

private:
    friend class Workbook;
    friend class PackageWriter;  // hands the stored cells to libxlsxwriter
    enum class Kind : std::uint8_t { empty, text, number, formula };
    // Kept small: a sheet of the item method may hold hundreds of thousands of cells.
    struct Cell {
        Kind kind = Kind::empty;
        std::uint32_t style = 0;  // index into the workbook's style table; 0 is the default style
        std::uint32_t text = 0;   // index into texts_ of the text or formula
        double number = 0;
    };
    struct Merge {
        int row;
        char first;
        char last;
    };

    Worksheet(Workbook& book, std::string name) : book_(&book), name_(std::move(name)) {}
    Cell& cell(int row, char column);
    std::uint32_t keep_text(std::string text);

    Workbook* book_;
    std::string name_;
    std::vector<std::vector<Cell>> rows_;  // rows_[row - 1][column - 'A']
    std::vector<std::string> texts_;
    std::vector<Merge> merges_;
    std::map<char, double> column_widths_;
    std::map<int, double> row_heights_;
    std::optional<int> heading_row_;
    char row_label_column_ = 'A';
    std::vector<LineChart> charts_;
};

class Workbook {
public:
    Workbook() = default;
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Sheets keep the order in which they are added.
    Worksheet& add_sheet(std::string name);
    // The sheet shown when the file is opened; the first sheet unless chosen otherwise.
    void activate(const Worksheet& sheet);
    [[nodiscard]] std::size_t sheet_count() const { return sheets_.size(); }

    // Writes the workbook to `target`, replacing any file there only once the new one is complete: a
    // write that came out short (a full disk) fails with the full-disk message and changes nothing.
    // A number that a spreadsheet cannot hold (infinite, or beyond about 1E+308) stops the save before
    // anything is written. Each sheet gets its page setup: A4, portrait unless its columns would have
    // to shrink below 90 % of their size on a portrait page, fitted to one page wide with the height
    // left free, centred, margins of an official document, a print area over what the sheet holds,
    // no printed gridlines, the page number and count in the footer.
    // Throws WorkbookWriteError (or the FileWriteError of the replacement) with a Korean message.
    void save_as(const std::filesystem::path& target) const;

private:
    friend class Worksheet;
    std::uint32_t style_index(const CellStyle& style);
    void write_package(const std::filesystem::path& file, const std::filesystem::path& target) const;

    std::deque<Worksheet> sheets_;  // deque: references stay valid as sheets are added
    std::size_t active_ = 0;
    std::vector<CellStyle> styles_{CellStyle{}};
    std::map<CellStyle, std::uint32_t> style_indices_{{CellStyle{}, 0}};
};

}  // namespace semir
