#include "report/xlsx_workbook.h"

#include "platform/atomic_file.h"
#include "platform/path_text.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>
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

struct WorkbookCloser {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

// libxlsxwriter reports failures as error codes; ours are exceptions that name the user's file.
class ErrorReporter {
public:
    explicit ErrorReporter(const std::filesystem::path& target) : target_(target) {}

    [[noreturn]] void fail(const std::string& where, const std::string& reason) const {
        std::string message = "엑셀 파일을 저장할 수 없습니다: " + path_to_utf8(target_) + " (";
        if (!where.empty()) message += where + ": ";
        throw WorkbookWriteError(message + reason + ")");
    }
    void check(lxw_error error, const std::string& where = {}) const {
        if (error != LXW_NO_ERROR) fail(where, lxw_strerror(error));
    }

private:
    const std::filesystem::path& target_;
};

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
    target.number = value;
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

class PackageWriter {
public:
    // Writes one stored cell, or the merged range it begins, through libxlsxwriter.
    static lxw_error write_cell(const Worksheet& sheet, lxw_worksheet* out, int row, char column,
                                lxw_format* format);
};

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
        case Kind::empty:
            return format ? worksheet_write_blank(out, at_row, at_col, format) : LXW_NO_ERROR;
        case Kind::text:
            // libxlsxwriter drops an empty text; a styled empty cell keeps its style.
            if (texts[cell.text].empty()) {
                return format ? worksheet_write_blank(out, at_row, at_col, format) : LXW_NO_ERROR;
            }
            return worksheet_write_string(out, at_row, at_col, texts[cell.text].c_str(), format);
        case Kind::number:
            return worksheet_write_number(out, at_row, at_col, cell.number, format);
        case Kind::formula:
            // An empty cached result makes the spreadsheet compute the formula on open.
            return worksheet_write_formula_str(out, at_row, at_col, texts[cell.text].c_str(), format, "");
    }
    return LXW_NO_ERROR;
}

// ---- Workbook ----------------------------------------------------------------------------------

Worksheet& Workbook::add_sheet(std::string name) {
    return sheets_.emplace_back(Worksheet(*this, std::move(name)));
}

void Workbook::activate(const Worksheet& sheet) {
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        if (&sheets_[i] == &sheet) active_ = i;
    }
}

std::uint32_t Workbook::style_index(const CellStyle& style) {
    const auto [position, inserted] =
        style_indices_.try_emplace(style, static_cast<std::uint32_t>(styles_.size()));
    if (inserted) styles_.push_back(style);
    return position->second;
}

void Workbook::save_as(const std::filesystem::path& target) const {
    replace_file_atomically(target, [&](const std::filesystem::path& temporary) {
        write_package(temporary, target);
    });
}

void Workbook::write_package(const std::filesystem::path& file, const std::filesystem::path& target) const {
    const ErrorReporter errors(target);
    if (sheets_.empty()) errors.fail({}, "시트가 없는 통합문서는 만들 수 없습니다");

    // Constant memory: libxlsxwriter writes each row out when the next one begins instead of keeping
    // every cell, which also makes large sheets markedly faster. Rows therefore go out strictly in
    // order, each with its height, and texts are stored in their cells rather than in a shared table.
    // Its working files go beside the file being written, a folder known to be writable.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    std::string working_folder = file.has_parent_path() ? path_to_utf8(file.parent_path()) : std::string(".");
    options.tmpdir = working_folder.data();
    std::unique_ptr<lxw_workbook, WorkbookCloser> book(workbook_new_opt(path_to_utf8(file).c_str(), &options));
    if (!book) errors.fail({}, lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));

    // Formats are created on first use only, so the styles part lists what the cells use.
    std::vector<lxw_format*> formats(styles_.size(), nullptr);
    const auto format_of = [&](std::uint32_t index) -> lxw_format* {
        if (index == 0) return nullptr;
        if (!formats[index]) {
            formats[index] = workbook_add_format(book.get());
            if (!formats[index]) errors.fail({}, lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
            apply_style(formats[index], styles_[index]);
        }
        return formats[index];
    };

    for (std::size_t sheet_index = 0; sheet_index < sheets_.size(); ++sheet_index) {
        const Worksheet& sheet = sheets_[sheet_index];
        errors.check(workbook_validate_sheet_name(book.get(), sheet.name_.c_str()), sheet.name_);
        lxw_worksheet* out = workbook_add_worksheet(book.get(), sheet.name_.c_str());
        if (!out) errors.fail(sheet.name_, lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
        if (sheet_index == active_) worksheet_activate(out);

        for (const auto& [column, width] : sheet.column_widths_) {
            errors.check(worksheet_set_column(out, lxw_col(column), lxw_col(column), width, nullptr),
                         sheet.name_);
        }

        const std::size_t row_count =
            std::max(sheet.rows_.size(), sheet.row_heights_.empty()
                                             ? std::size_t{0}
                                             : static_cast<std::size_t>(sheet.row_heights_.rbegin()->first));
        for (std::size_t r = 0; r < row_count; ++r) {
            const int row = static_cast<int>(r) + 1;
            if (const auto height = sheet.row_heights_.find(row); height != sheet.row_heights_.end()) {
                errors.check(worksheet_set_row(out, lxw_row(row), height->second, nullptr), sheet.name_);
            }
            if (r >= sheet.rows_.size()) continue;
            const auto& cells = sheet.rows_[r];
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const char column = static_cast<char>('A' + c);
                const lxw_error error = PackageWriter::write_cell(sheet, out, row, column, format_of(cells[c].style));
                if (error != LXW_NO_ERROR) errors.fail(sheet.name_ + "!" + cell_name(row, column), lxw_strerror(error));
            }
        }
    }

    // workbook_close writes the package and frees the workbook, whatever the outcome.
    const lxw_error closed = workbook_close(book.release());
    errors.check(closed);
}

}  // namespace semir
