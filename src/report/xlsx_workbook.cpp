#include "report/xlsx_workbook.h"

#include "platform/documents/atomic_file.h"
#include "platform/documents/save_failure.h"
#include "platform/text/clock.h"
#include "platform/text/path_text.h"
#include "platform/text/utf8_text.h"
#include "report/print_layout.h"
#include "report/sheet_row_xml.h"
#include "report/written_workbook_check.h"
#include "report/xlsx_working_folder.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace semir {
namespace {

constexpr int kMaxColumns = 26;  // 'A'..'Z' is all any of our sheets needs

std::string cell_name(int row, char column) { return std::string(1, column) + std::to_string(row); }

void check_position(int row, char column) {
    if (row < 1 || column < 'A' || column >= 'A' + kMaxColumns) {
        throw std::out_of_range("잘못된 셀 위치입니다: " + cell_name(row, column));
    }
}

lxw_row_t lxw_row(int row) { return static_cast<lxw_row_t>(row - 1); }
lxw_col_t lxw_col(char column) { return static_cast<lxw_col_t>(column - 'A'); }

// Frees a workbook abandoned before workbook_close. In constant-memory mode each sheet holds an open
// working file that only writing the package closes, and lxw_workbook_free leaves it open: the
// handle would leak with every failed save, and on Windows, where the file is deleted only when
// closed, it would stay in the user's folder until the program ends.
struct WorkbookCloser {
    void operator()(lxw_workbook* book) const {
        lxw_worksheet* sheet = nullptr;
        LXW_FOREACH_WORKSHEET(sheet, book) {
            if (sheet->optimize_tmpfile) std::fclose(sheet->optimize_tmpfile);
            sheet->optimize_tmpfile = nullptr;
            sheet->file = nullptr;
        }
        lxw_workbook_free(book);
    }
};

// libxlsxwriter's reason for a failure, in Korean. Failures of the file itself leave the C library's
// error number behind; `error_number` is that number, or 0 where none was set.
std::string korean_reason(lxw_error error, int error_number) {
    switch (error) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED: return save_failure_reason(SaveFailureCause::out_of_memory);
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return save_failure_reason(SaveFailureCause::text_too_long_for_cell);
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            if (error_number != 0) return save_failure_reason_from_errno(error_number, lxw_strerror(error));
            break;
        default: break;
    }
    return unmapped_save_failure_reason(lxw_strerror(error));
}

// libxlsxwriter reports failures as error codes; ours are exceptions that name the user's file.
class ErrorReporter {
public:
    explicit ErrorReporter(const std::filesystem::path& target) : target_(target) {}

    [[noreturn]] void fail(const std::string& where, const std::string& reason) const {
        std::string message = "엑셀 파일을 저장할 수 없습니다: " + path_to_utf8(target_) + " (";
        if (!where.empty()) message += where + ": ";
        throw WorkbookWriteError(message + reason + ")");
    }
    // `error_number`: errno as the failing call left it, for failures of the file itself.
    void check(lxw_error error, const std::string& where = {}, int error_number = 0) const {
        if (error != LXW_NO_ERROR) fail(where, korean_reason(error, error_number));
    }

private:
    const std::filesystem::path& target_;
};

// In constant-memory mode libxlsxwriter writes the rows of each sheet to a working file as it goes
// and never checks those writes: on a full disk rows went missing from a workbook saved as a success.
// The last row is written out here, and each working file flushed and checked, before the package is
// made. What each file holds is how long that sheet's rows must be in the package, in sheet order.
std::vector<std::uint64_t> finish_row_files(lxw_workbook* book, const ErrorReporter& errors) {
    std::vector<std::uint64_t> sizes;
    lxw_worksheet* sheet = nullptr;
    LXW_FOREACH_WORKSHEET(sheet, book) {
        // Writing a row out resets it, so the one libxlsxwriter writes again on closing is empty.
        lxw_worksheet_write_single_row(sheet);
        // A failure is not the sheet's own: any of them may be the one that met the full disk.
        std::FILE* rows = sheet->optimize_tmpfile;
        if (rows == nullptr) errors.fail({}, save_failure_reason(SaveFailureCause::written_short));
        errno = 0;
        const bool flushed = std::fflush(rows) == 0;
        const int error_number = errno;
        // The error mark stays set when an earlier write failed, even if the disk has room again.
        if (!flushed || std::ferror(rows) != 0) {
            errors.fail({}, !flushed && error_number != 0 ? save_failure_reason_from_errno(error_number)
                                                          : save_failure_reason(SaveFailureCause::written_short));
        }
        const long size = std::ftell(rows);
        if (size < 0) errors.fail({}, save_failure_reason_from_errno(errno));
        sizes.push_back(static_cast<std::uint64_t>(size));
    }
    return sizes;
}

void apply_style(lxw_format* format, const CellStyle& style) {
    if (style.bold) format_set_bold(format);
    if (style.italic) format_set_italic(format);
    if (style.font_size > 0) format_set_font_size(format, style.font_size);
    if (style.font_color) format_set_font_color(format, *style.font_color);
    if (!style.number_format.empty()) format_set_num_format(format, style.number_format.c_str());
    if (style.horizontal == HorizontalAlign::center) format_set_align(format, LXW_ALIGN_CENTER);
    if (style.vertical == VerticalAlign::center) format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    if (style.vertical == VerticalAlign::top) format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    if (style.wrap) format_set_text_wrap(format);
    if (style.box) format_set_border(format, LXW_BORDER_THIN);
}

}  // namespace

CellStyle CellStyle::operator|(const CellStyle& other) const {
    CellStyle merged = *this;
    merged.bold = bold || other.bold;
    merged.italic = italic || other.italic;
    if (other.font_size > 0) merged.font_size = other.font_size;
    if (other.font_color) merged.font_color = other.font_color;
    if (!other.number_format.empty()) merged.number_format = other.number_format;
    if (other.horizontal != HorizontalAlign::general) merged.horizontal = other.horizontal;
    if (other.vertical != VerticalAlign::bottom) merged.vertical = other.vertical;
    merged.wrap = wrap || other.wrap;
    merged.box = box || other.box;
    return merged;
}

// ---- Worksheet ---------------------------------------------------------------------------------

Worksheet::Cell& Worksheet::cell(int row, char column) {
    check_position(row, column);
    const auto row_index = static_cast<std::size_t>(row - 1);
    const auto column_index = static_cast<std::size_t>(column - 'A');
    if (rows_.size() <= row_index) rows_.resize(row_index + 1);
    auto& cells = rows_[row_index];
    if (cells.size() <= column_index) {
        if (cells.capacity() == 0) cells.reserve(std::max<std::size_t>(column_index + 1, 12));
        cells.resize(column_index + 1);
    }
    return cells[column_index];
}

std::uint32_t Worksheet::keep_text(std::string text) {
    texts_.push_back(std::move(text));
    return static_cast<std::uint32_t>(texts_.size() - 1);
}

void Worksheet::text(int row, char column, std::string_view value, const CellStyle& style) {
    Cell& target = cell(row, column);
    target.kind = Kind::text;
    target.text = keep_text(std::string(value));
    target.style = book_->style_index(style);
}

void Worksheet::number(int row, char column, double value, const CellStyle& style) {
    Cell& target = cell(row, column);
    target.kind = Kind::number;
    target.number = value == 0 ? 0.0 : value;  // a zero shows no sign, whatever computed it
    target.style = book_->style_index(style);
}

void Worksheet::number(int row, char column, const Decimal& value, const CellStyle& style) {
    number(row, column, value.to_double(), style);
}

void Worksheet::formula(int row, char column, std::string formula, const CellStyle& style) {
    Cell& target = cell(row, column);
    target.kind = Kind::formula;
    target.text = keep_text(std::move(formula));
    target.style = book_->style_index(style);
}

void Worksheet::box(int row, char first, char last) {
    for (char column = first; column <= last; ++column) {
        Cell& target = cell(row, column);
        CellStyle boxed = book_->styles_[target.style];
        boxed.box = true;
        target.style = book_->style_index(boxed);
    }
}

void Worksheet::merge(int row, char first, char last) {
    check_position(row, first);
    check_position(row, last);
    if (last <= first) throw std::invalid_argument("병합할 셀 범위가 잘못되었습니다");
    cell(row, first);  // the first cell is written even when it stays empty
    merges_.push_back({row, first, last});
}

void Worksheet::column_width(char column, double characters) {
    check_position(1, column);
    column_widths_[column] = characters;
}

void Worksheet::row_height(int row, double points) {
    check_position(row, 'A');
    row_heights_[row] = points;
}

void Worksheet::table_heading_row(int row) {
    check_position(row, 'A');
    heading_row_ = row;
}

void Worksheet::row_label_column(char column) {
    check_position(1, column);
    row_label_column_ = column;
}

// How a sheet prints, decided from what it holds.
struct SheetPrint {
    bool landscape = false;
    int last_row = 1;
    char last_column = 'A';
};

class PackageWriter {
public:
    // The print area covers every cell that holds something and the text that runs on from a cell
    // into the empty cells to its right, as the screen shows it; the page turns to landscape when
    // the columns of that area are too wide for a portrait page.
    static SheetPrint sheet_print(const Worksheet& sheet, const std::vector<CellStyle>& styles);
    static void apply_page_setup(const Worksheet& sheet, const SheetPrint& print, lxw_worksheet* out,
                                 const ErrorReporter& errors);
    // Refuses, before anything is written, a number that a spreadsheet cannot hold, naming what
    // the cell means: the label of its row and the heading of its column.
    static void check_numbers(const Worksheet& sheet);

    // Adds the sheet's native charts to the workbook and places them on `out`.
    static void insert_charts(const Worksheet& sheet, lxw_workbook* book, lxw_worksheet* out,
                              const ErrorReporter& errors);

    // Writes one stored cell, or the merged range it begins, through libxlsxwriter.
    static lxw_error write_cell(const Worksheet& sheet, lxw_worksheet* out, int row, char column, lxw_format* format);

    // Whether row `row` is a plain one (sheet_row_xml.h): no merge, no height, no formula, texts that
    // need nothing done to them.
    static bool is_plain_row(const Worksheet& sheet, int row);
    // Writes a plain row into libxlsxwriter's working file of `out`'s rows, after the row it holds.
    static void write_plain_row(const Worksheet& sheet, lxw_worksheet* out, int row,
                                const std::function<lxw_format*(std::uint32_t)>& format_of, SheetRowXml& xml);
};

bool PackageWriter::is_plain_row(const Worksheet& sheet, int row) {
    using Kind = Worksheet::Kind;
    // The last row stays with libxlsxwriter, which writes it out when the package is made: the
    // styles are numbered in the order their cells go out, and so they keep the numbers they had.
    if (row >= static_cast<int>(sheet.rows_.size()) || row > static_cast<int>(LXW_ROW_MAX) ||
        sheet.row_heights_.contains(row)) {
        return false;
    }
    for (const Worksheet::Merge& merge : sheet.merges_) {
        if (merge.row == row) return false;
    }
    for (const Worksheet::Cell& cell : sheet.rows_[static_cast<std::size_t>(row - 1)]) {
        if (cell.kind == Kind::formula) return false;
        if (cell.kind == Kind::text && !sheet.texts_[cell.text].empty() &&
            !SheetRowXml::is_plain_text(sheet.texts_[cell.text])) {
            return false;
        }
    }
    return true;
}

void PackageWriter::write_plain_row(const Worksheet& sheet, lxw_worksheet* out, int row,
                                    const std::function<lxw_format*(std::uint32_t)>& format_of, SheetRowXml& xml) {
    using Kind = Worksheet::Kind;
    // The row libxlsxwriter holds goes out first, so that rows stay in order in the working file.
    lxw_worksheet_write_single_row(out);
    const auto& cells = sheet.rows_[static_cast<std::size_t>(row - 1)];
    xml.begin(row);
    bool any = false;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const Worksheet::Cell& cell = cells[c];
        lxw_format* format = format_of(cell.style);
        const bool empty = cell.kind == Kind::empty || (cell.kind == Kind::text && sheet.texts_[cell.text].empty());
        // An empty cell without a style is not written, as libxlsxwriter leaves it out.
        if (empty && format == nullptr) continue;
        const char column = static_cast<char>('A' + c);
        const std::int32_t style = format == nullptr ? 0 : lxw_format_get_xf_index(format);
        if (empty) {
            xml.blank(column, style);
        } else if (cell.kind == Kind::number) {
            xml.number(column, style, cell.number);
        } else {
            xml.text(column, style, sheet.texts_[cell.text]);
        }
        // The sheet's stated extent, which libxlsxwriter keeps from the cells it is given.
        const lxw_row_t at_row = lxw_row(row);
        const lxw_col_t at_col = lxw_col(column);
        out->dim_rowmin = std::min(out->dim_rowmin, at_row);
        out->dim_rowmax = std::max(out->dim_rowmax, at_row);
        out->dim_colmin = std::min(out->dim_colmin, at_col);
        out->dim_colmax = std::max(out->dim_colmax, at_col);
        any = true;
    }
    if (!any) return;
    // A failed write is found when the working file is checked before the package is made.
    const std::string_view text = xml.finish();
    std::fwrite(text.data(), 1, text.size(), out->optimize_tmpfile);
}

lxw_error PackageWriter::write_cell(const Worksheet& sheet, lxw_worksheet* out, int row, char column,
                                    lxw_format* format) {
    using Kind = Worksheet::Kind;
    const std::vector<std::string>& texts = sheet.texts_;
    const Worksheet::Cell& cell =
        sheet.rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 'A')];
    const lxw_row_t at_row = lxw_row(row);
    const lxw_col_t at_col = lxw_col(column);
    for (const Worksheet::Merge& merge : sheet.merges_) {
        if (merge.row != row || column < merge.first || column > merge.last) continue;
        // The merged range takes the text and style of its first cell; the others are covered.
        if (column != merge.first) return LXW_NO_ERROR;
        const char* text = cell.kind == Kind::text ? texts[cell.text].c_str() : "";
        return worksheet_merge_range(out, at_row, at_col, at_row, lxw_col(merge.last), text, format);
    }
    switch (cell.kind) {
        case Kind::empty: return format ? worksheet_write_blank(out, at_row, at_col, format) : LXW_NO_ERROR;
        case Kind::text:
            // libxlsxwriter drops an empty text; a styled empty cell keeps its style.
            if (texts[cell.text].empty()) {
                return format ? worksheet_write_blank(out, at_row, at_col, format) : LXW_NO_ERROR;
            }
            return worksheet_write_string(out, at_row, at_col, texts[cell.text].c_str(), format);
        case Kind::number: return worksheet_write_number(out, at_row, at_col, cell.number, format);
        case Kind::formula:
            // An empty cached result makes the spreadsheet compute the formula on open.
            return worksheet_write_formula_str(out, at_row, at_col, texts[cell.text].c_str(), format, "");
    }
    return LXW_NO_ERROR;
}

// The largest magnitude a spreadsheet cell holds; a larger or infinite number makes the file one
// that Excel asks to repair and other readers refuse.
constexpr double kLargestSpreadsheetNumber = 9.99999999999999e307;

bool is_spreadsheet_number(double value) {
    return std::isfinite(value) && std::fabs(value) <= kLargestSpreadsheetNumber;
}

WorkbookWriteError number_out_of_range(std::string_view meaning) {
    return WorkbookWriteError(std::string(meaning) +
                              " 값이 엑셀이 담을 수 있는 숫자의 범위를 벗어나 저장하지 않았습니다. "
                              "입력한 숫자를 확인해주세요");
}

void PackageWriter::check_numbers(const Worksheet& sheet) {
    const auto text_at = [&](int row, char column) -> std::string {
        if (row < 1 || static_cast<std::size_t>(row) > sheet.rows_.size()) return {};
        const auto& cells = sheet.rows_[static_cast<std::size_t>(row - 1)];
        const auto index = static_cast<std::size_t>(column - 'A');
        if (index >= cells.size() || cells[index].kind != Worksheet::Kind::text) return {};
        return sheet.texts_[cells[index].text];
    };
    for (std::size_t r = 0; r < sheet.rows_.size(); ++r) {
        const auto& cells = sheet.rows_[r];
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].kind != Worksheet::Kind::number || is_spreadsheet_number(cells[c].number)) continue;
            const int row = static_cast<int>(r) + 1;
            const char column = static_cast<char>('A' + c);
            std::string meaning =
                column == sheet.row_label_column_ ? std::string() : text_at(row, sheet.row_label_column_);
            if (sheet.heading_row_ && row > *sheet.heading_row_) {
                const std::string heading = text_at(*sheet.heading_row_, column);
                if (!heading.empty()) meaning += (meaning.empty() ? "" : "의 ") + heading;
            }
            const std::string where = sheet.name_ + "!" + cell_name(row, column);
            throw number_out_of_range(meaning.empty() ? where : "'" + meaning + "'(" + where + ")");
        }
    }
}

namespace {

// Widths on the screen, in pixels at 96 dpi: a column of w characters is 7w + 5 pixels wide in the
// default font; a narrow character takes 7 pixels of an 11-point font, a Hangul syllable or other
// wide character about 15.
constexpr double kDefaultColumnCharacters = 8.43;
constexpr double kPixelsPerCharacter = 7;
constexpr double kCellPaddingPixels = 5;
constexpr double kWideCharacterPixels = 15;
constexpr double kDefaultFontPoints = 11;
constexpr double kMillimetresPerPixel = print_layout::MM_PER_INCH / 96;

double column_pixels(const std::map<char, double>& widths, char column) {
    const auto found = widths.find(column);
    return (found == widths.end() ? kDefaultColumnCharacters : found->second) * kPixelsPerCharacter +
           kCellPaddingPixels;
}

double text_pixels(std::string_view text, const CellStyle& style) {
    double pixels = 0;
    for (std::size_t at = 0; at < text.size();) {
        char32_t code_point = 0;
        at += decode_utf8_at(text, at, &code_point);
        pixels += code_point >= 0x1100 ? kWideCharacterPixels : kPixelsPerCharacter;
    }
    const double points = style.font_size > 0 ? style.font_size : kDefaultFontPoints;
    return pixels * points / kDefaultFontPoints + kCellPaddingPixels;
}

double inches(double millimetres) { return millimetres / print_layout::MM_PER_INCH; }

}  // namespace

SheetPrint PackageWriter::sheet_print(const Worksheet& sheet, const std::vector<CellStyle>& styles) {
    using Kind = Worksheet::Kind;
    SheetPrint print;
    const auto merged_into = [&](int row, char column) -> const Worksheet::Merge* {
        for (const Worksheet::Merge& merge : sheet.merges_) {
            if (merge.row == row && column >= merge.first && column <= merge.last) return &merge;
        }
        return nullptr;
    };
    for (std::size_t r = 0; r < sheet.rows_.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        const auto& cells = sheet.rows_[r];
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const char column = static_cast<char>('A' + c);
            const Worksheet::Cell& cell = cells[c];
            const Worksheet::Merge* merge = merged_into(row, column);
            if (cell.kind == Kind::empty && !merge && cell.style == 0) continue;
            print.last_row = std::max(print.last_row, row);
            char reaches = merge ? merge->last : column;
            const CellStyle& style = styles[cell.style];
            const bool runs_on =
                cell.kind == Kind::text && !merge && !style.wrap && style.horizontal == HorizontalAlign::general;
            if (runs_on) {
                // The text runs on over the empty cells to its right until it has room.
                double room = column_pixels(sheet.column_widths_, column);
                const double needed = text_pixels(sheet.texts_[cell.text], style);
                for (char next = static_cast<char>(column + 1); room < needed && next < 'A' + kMaxColumns; ++next) {
                    const auto index = static_cast<std::size_t>(next - 'A');
                    if (index < cells.size() && (cells[index].kind != Kind::empty || merged_into(row, next))) break;
                    room += column_pixels(sheet.column_widths_, next);
                    reaches = next;
                }
            }
            print.last_column = std::max(print.last_column, reaches);
        }
    }
    for (const auto& [row, height] : sheet.row_heights_) print.last_row = std::max(print.last_row, row);

    double table_pixels = 0;
    for (char column = 'A'; column <= print.last_column; ++column)
        table_pixels += column_pixels(sheet.column_widths_, column);
    print.landscape = print_layout::prints_landscape(table_pixels * kMillimetresPerPixel);
    return print;
}

void PackageWriter::apply_page_setup(const Worksheet& sheet, const SheetPrint& print, lxw_worksheet* out,
                                     const ErrorReporter& errors) {
    constexpr std::uint8_t A4_PAPER = 9;
    worksheet_set_paper(out, A4_PAPER);
    if (print.landscape) {
        worksheet_set_landscape(out);
    } else {
        worksheet_set_portrait(out);
    }
    worksheet_set_margins(out, inches(print_layout::MARGIN_LEFT_MM), inches(print_layout::MARGIN_RIGHT_MM),
                          inches(print_layout::MARGIN_TOP_MM), inches(print_layout::MARGIN_BOTTOM_MM));
    lxw_header_footer_options footer{};
    footer.margin = inches(print_layout::FOOTER_FROM_EDGE_MM);
    errors.check(worksheet_set_footer_opt(out, "&C&P / &N", &footer), sheet.name_);
    // One page wide, as many pages high as the rows need.
    worksheet_fit_to_pages(out, 1, 0);
    worksheet_center_horizontally(out);
    // The borders are drawn; the gridlines stay on the screen only.
    worksheet_gridlines(out, LXW_SHOW_SCREEN_GRIDLINES);
    errors.check(worksheet_print_area(out, 0, 0, lxw_row(print.last_row), lxw_col(print.last_column)), sheet.name_);
    if (sheet.heading_row_) {
        errors.check(worksheet_repeat_rows(out, lxw_row(*sheet.heading_row_), lxw_row(*sheet.heading_row_)),
                     sheet.name_);
    }
}

void PackageWriter::insert_charts(const Worksheet& sheet, lxw_workbook* book, lxw_worksheet* out,
                                  const ErrorReporter& errors) {
    for (const LineChart& spec : sheet.charts_) {
        lxw_chart* chart = workbook_add_chart(book, LXW_CHART_LINE);
        if (!chart) errors.fail(sheet.name_, korean_reason(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
        chart_title_set_name(chart, spec.title.c_str());
        for (const LineChart::Line& line : spec.lines) {
            lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
            if (!series) errors.fail(sheet.name_, korean_reason(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
            // The sheet is named by libxlsxwriter, which quotes a name with blanks or Korean letters.
            chart_series_set_categories(series, sheet.name_.c_str(), lxw_row(spec.first_row),
                                        lxw_col(spec.category_column), lxw_row(spec.last_row),
                                        lxw_col(spec.category_column));
            chart_series_set_values(series, sheet.name_.c_str(), lxw_row(spec.first_row), lxw_col(line.column),
                                    lxw_row(spec.last_row), lxw_col(line.column));
            chart_series_set_name(series, line.name.c_str());
            lxw_chart_line look{};
            if (line.color) look.color = *line.color;
            look.width = line.dashed ? 1.25 : 2.25;
            if (line.dashed) look.dash_type = LXW_CHART_LINE_DASH_DASH;
            chart_series_set_line(series, &look);
            chart_series_set_marker_type(series, line.markers ? LXW_CHART_MARKER_CIRCLE : LXW_CHART_MARKER_NONE);
        }
        if (!spec.value_axis_format.empty()) chart_axis_set_num_format(chart->y_axis, spec.value_axis_format.c_str());
        chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
        lxw_chart_options place{};
        place.x_scale = spec.width_pixels / 480.0;  // libxlsxwriter's chart is 480 x 288 pixels
        place.y_scale = spec.height_pixels / 288.0;
        errors.check(
            worksheet_insert_chart_opt(out, lxw_row(spec.anchor_row), lxw_col(spec.anchor_column), chart, &place),
            sheet.name_);
    }
}

// ---- Workbook ----------------------------------------------------------------------------------

Worksheet& Workbook::add_sheet(std::string name) { return sheets_.emplace_back(Worksheet(*this, std::move(name))); }

void Workbook::activate(const Worksheet& sheet) {
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        if (&sheets_[i] == &sheet) active_ = i;
    }
}

std::uint32_t Workbook::style_index(const CellStyle& style) {
    const auto [position, inserted] = style_indices_.try_emplace(style, static_cast<std::uint32_t>(styles_.size()));
    if (inserted) styles_.push_back(style);
    return position->second;
}

void Workbook::save_as(const std::filesystem::path& target) const {
    for (const Worksheet& sheet : sheets_) PackageWriter::check_numbers(sheet);
    replace_file_atomically(target, [&](const std::filesystem::path& temporary) { write_package(temporary, target); });
}

void Workbook::write_package(const std::filesystem::path& file, const std::filesystem::path& target) const {
    const ErrorReporter errors(target);
    if (sheets_.empty()) errors.fail({}, "시트가 없는 통합문서는 만들 수 없습니다");

    // Constant memory: libxlsxwriter writes each row out when the next one begins instead of keeping
    // every cell, which also makes large sheets markedly faster. Rows therefore go out strictly in
    // order, each with its height, and texts are stored in their cells rather than in a shared table.
    // Its working files go to a folder of our own that outlives the workbook and is then removed.
    std::optional<XlsxWorkingFolder> working;
    try {
        working.emplace();
    } catch (const std::filesystem::filesystem_error& error) {
        errors.fail("임시 작업 폴더", save_failure_reason(error.code()));
    }
    std::string working_folder = working->name_for_c_library();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = working_folder.data();
    std::unique_ptr<lxw_workbook, WorkbookCloser> book(workbook_new_opt(path_to_utf8(file).c_str(), &options));
    if (!book) errors.fail({}, korean_reason(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
    // The creation stamp comes from the program's clock, as the review opinion's does.
    lxw_doc_properties properties{};
    properties.created = static_cast<time_t>(clock_now().time_since_epoch().count());
    errors.check(workbook_set_properties(book.get(), &properties));

    // Formats are created on first use only, so the styles part lists what the cells use.
    std::vector<lxw_format*> formats(styles_.size(), nullptr);
    const auto format_of = [&](std::uint32_t index) -> lxw_format* {
        if (index == 0) return nullptr;
        if (!formats[index]) {
            formats[index] = workbook_add_format(book.get());
            if (!formats[index]) errors.fail({}, korean_reason(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
            apply_style(formats[index], styles_[index]);
        }
        return formats[index];
    };

    for (std::size_t sheet_index = 0; sheet_index < sheets_.size(); ++sheet_index) {
        const Worksheet& sheet = sheets_[sheet_index];
        errors.check(workbook_validate_sheet_name(book.get(), sheet.name_.c_str()), sheet.name_);
        lxw_worksheet* out = workbook_add_worksheet(book.get(), sheet.name_.c_str());
        if (!out) errors.fail(sheet.name_, korean_reason(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
        if (sheet_index == active_) worksheet_activate(out);
        PackageWriter::apply_page_setup(sheet, PackageWriter::sheet_print(sheet, styles_), out, errors);
        PackageWriter::insert_charts(sheet, book.get(), out, errors);

        for (const auto& [column, width] : sheet.column_widths_) {
            errors.check(worksheet_set_column(out, lxw_col(column), lxw_col(column), width, nullptr), sheet.name_);
        }

        const std::size_t row_count = std::max(
            sheet.rows_.size(),
            sheet.row_heights_.empty() ? std::size_t{0} : static_cast<std::size_t>(sheet.row_heights_.rbegin()->first));
        SheetRowXml plain;
        for (std::size_t r = 0; r < row_count; ++r) {
            const int row = static_cast<int>(r) + 1;
            // Without its working file of rows (which finish_row_files reports) every row goes
            // through libxlsxwriter.
            if (out->optimize_tmpfile != nullptr && r < sheet.rows_.size() && PackageWriter::is_plain_row(sheet, row)) {
                PackageWriter::write_plain_row(sheet, out, row, format_of, plain);
                continue;
            }
            if (const auto height = sheet.row_heights_.find(row); height != sheet.row_heights_.end()) {
                errors.check(worksheet_set_row(out, lxw_row(row), height->second, nullptr), sheet.name_);
            }
            if (r >= sheet.rows_.size()) continue;
            const auto& cells = sheet.rows_[r];
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const char column = static_cast<char>('A' + c);
                const lxw_error error = PackageWriter::write_cell(sheet, out, row, column, format_of(cells[c].style));
                errors.check(error, sheet.name_ + "!" + cell_name(row, column));
            }
        }
    }

    const std::vector<std::uint64_t> rows_bytes = finish_row_files(book.get(), errors);
    // workbook_close writes the package and frees the workbook, whatever the outcome.
    errno = 0;
    const lxw_error closed = workbook_close(book.release());
    errors.check(closed, {}, errno);
    // Its success does not cover the working files it assembled each part in (see
    // written_workbook_check.h): a part cut short there means the disk ran full.
    if (incomplete_workbook_part(file, rows_bytes))
        errors.fail({}, save_failure_reason(SaveFailureCause::written_short));
}

}  // namespace semir
