#include "sources/breakdown_parser.h"

#include "platform/documents/workbook_reader.h"
#include "platform/text/float_digits.h"
#include "platform/text/path_text.h"
#include "platform/text/utf8_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>
#include <utility>

namespace semir {
namespace {

// Columns up to the remarks are all the parser can use; a stray cell far to the right of a row
// must not cost memory for the empty cells before it.
constexpr std::size_t KEPT_COLUMNS = COL_REMARKS + 1;

// The text a double prints as: the shortest round-trip digits, in plain notation with at least one
// decimal place when the exponent lies in [-4, 16), otherwise as d.ddde+XX. Composed in one buffer:
// a bill holds tens of thousands of numbers, and building the text from pieces took a quarter of the
// time of reading a large .xls. Most of them have a few decimal places and print from their
// fixed digits directly.
bool put_fixed_digits(double value, std::array<char, 64>& out, std::size_t& n) {
    const std::optional<FixedDigits> fixed = fixed_digits_of(value);
    if (!fixed) return false;
    const auto places = static_cast<std::size_t>(fixed->places);
    std::array<char, 24> digits{};
    std::size_t count = 0;
    for (std::uint64_t m = fixed->digits; m != 0 || count <= places; m /= 10) {
        digits[count++] = static_cast<char>('0' + m % 10);  // reversed
    }
    while (count > 0) {
        if (count == places) out[n++] = '.';
        out[n++] = digits[--count];
    }
    if (places == 0) {
        out[n++] = '.';
        out[n++] = '0';
    }
    return true;
}

std::string float_text(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::array<char, 64> out{};
    std::size_t n = 0;
    if (std::signbit(value)) out[n++] = '-';
    if (value == 0.0) {
        for (const char c : std::string_view("0.0")) out[n++] = c;
        return std::string(out.data(), n);
    }
    if (put_fixed_digits(value, out, n)) return std::string(out.data(), n);
    // The shortest digits, read from the scientific form "d.ddde+XX".
    std::array<char, 40> scientific{};
    const auto written = std::to_chars(scientific.data(), scientific.data() + scientific.size(), std::fabs(value),
                                       std::chars_format::scientific)
                             .ptr;
    const std::string_view text(scientific.data(), static_cast<std::size_t>(written - scientific.data()));
    const std::size_t e = text.find('e');
    std::array<char, 20> digits{};
    std::size_t count = 0;
    for (const char c : text.substr(0, e)) {
        if (c != '.') digits[count++] = c;
    }
    int exponent = 0;
    std::string_view exponent_text = text.substr(e + 1);
    if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    const auto put = [&](char c, std::size_t times = 1) {
        for (std::size_t i = 0; i < times; ++i) out[n++] = c;
    };
    const auto put_digits = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) out[n++] = digits[i];
    };
    if (exponent >= -4 && exponent < 16) {
        const int point = exponent + 1;  // digits before the decimal point
        if (point <= 0) {
            put('0');
            put('.');
            put('0', static_cast<std::size_t>(-point));
            put_digits(0, count);
        } else if (count <= static_cast<std::size_t>(point)) {
            put_digits(0, count);
            put('0', static_cast<std::size_t>(point) - count);
            put('.');
            put('0');
        } else {
            put_digits(0, static_cast<std::size_t>(point));
            put('.');
            put_digits(static_cast<std::size_t>(point), count);
        }
        return std::string(out.data(), n);
    }
    put_digits(0, 1);
    if (count > 1) {
        put('.');
        put_digits(1, count);
    }
    put('e');
    put(exponent < 0 ? '-' : '+');
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) put('0');
    n = static_cast<std::size_t>(std::to_chars(out.data() + n, out.data() + out.size(), magnitude).ptr - out.data());
    return std::string(out.data(), n);
}

bool is_whole_number_text(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const BreakdownCell& cell_at(const BreakdownRow& row, std::size_t column) {
    static const BreakdownCell absent;
    return column < row.size() ? row[column] : absent;
}

std::string text_of(const BreakdownCell& cell) { return std::string(trim_unicode_space(cell.text)); }

bool is_zero_number(const BreakdownCell& cell) {
    if (cell.kind != BreakdownCell::Kind::number) return false;
    const std::optional<Decimal> value = _to_decimal(cell);
    return value && value->is_zero();
}

// Present, not a zero number, not empty once trimmed: what a name or a unit must be.
bool has_text(const BreakdownCell& cell) {
    return cell.kind != BreakdownCell::Kind::absent && !is_zero_number(cell) && !trim_unicode_space(cell.text).empty();
}

bool is_positive(const std::optional<Decimal>& value) { return value && value->signum() > 0; }

// The priced item a row holds, when it passes the leaf-row tests: at least MIN_LEAF_CELLS cells, a
// name, a quantity above zero, a unit other than "식" and a total unit price above zero. The tests
// run in that order; the first that fails passes the row over.
std::optional<BreakdownLineItem> leaf_item_of(const BreakdownRow& row) {
    if (row.size() < MIN_LEAF_CELLS || !has_text(row[COL_NAME])) return std::nullopt;
    std::optional<Decimal> quantity = _to_decimal(row[COL_QUANTITY]);
    if (!is_positive(quantity) || !has_text(row[COL_UNIT]) || trim_unicode_space(row[COL_UNIT].text) == SUMMARY_UNIT) {
        return std::nullopt;
    }
    std::optional<Decimal> total_unit_price = _to_decimal(row[COL_TOTAL_PRICE]);
    if (!is_positive(total_unit_price)) return std::nullopt;

    BreakdownLineItem item;
    item.name = text_of(row[COL_NAME]);
    const BreakdownCell& size_grade = row[COL_SIZE_GRADE];
    item.size_grade = size_grade.kind == BreakdownCell::Kind::absent || is_zero_number(size_grade)
                          ? std::string()
                          : text_of(size_grade);
    item.quantity = std::move(*quantity);
    item.unit = text_of(row[COL_UNIT]);
    item.material_unit_price = _to_decimal(row[COL_MATERIAL_PRICE]).value_or(Decimal(0));
    item.labor_unit_price = _to_decimal(row[COL_LABOR_PRICE]).value_or(Decimal(0));
    item.expense_unit_price = _to_decimal(row[COL_EXPENSE_PRICE]).value_or(Decimal(0));
    item.total_unit_price = std::move(*total_unit_price);
    return item;
}

// The parser's view of a stored value. A whole number that the file writes in digits stays exact;
// any other number is a double (a legacy .xls file holds only doubles). Truth values read as the
// text a spreadsheet shows; an error value carries nothing and reads as an empty cell.
BreakdownCell cell_of(const SheetCell& cell) {
    switch (cell.kind) {
        case SheetCellKind::number:
            return is_whole_number_text(cell.text) ? BreakdownCell::of_whole_number(cell.text)
                                                   : BreakdownCell::of_double(cell.number);
        case SheetCellKind::text: return BreakdownCell::of_text(cell.text);
        case SheetCellKind::boolean: return BreakdownCell::of_text(cell.number != 0.0 ? "TRUE" : "FALSE");
        case SheetCellKind::error: break;
    }
    return {};
}

// Whether the parser reads the text of a number in `column`: only where a text belongs (a number
// there is taken as its text), never in the columns of quantities, prices and amounts.
bool reads_number_text(std::size_t column) {
    return column == COL_NAME || column == COL_SIZE_GRADE || column == COL_UNIT;
}

// cell_of into a cell of a row that is reused from row to row: a text goes into the room the cell's
// text already has rather than into a fresh string, and a double whose text the parser will not read
// is kept without one (a bill holds hundreds of thousands of them).
void read_cell(const SheetCell& cell, std::size_t column, BreakdownCell& into) {
    if (cell.kind == SheetCellKind::text) {
        into.kind = BreakdownCell::Kind::text;
        into.text.assign(cell.text);
        into.binary.reset();
    } else if (cell.kind == SheetCellKind::number && !reads_number_text(column) && !is_whole_number_text(cell.text)) {
        into.kind = BreakdownCell::Kind::number;
        into.text.clear();
        into.binary = cell.number;
    } else {
        into = cell_of(cell);
    }
}

bool is_header_row(const BreakdownRow& row) { return !row.empty() && _norm(row[COL_NAME]) == HEADER_LABEL; }

// The parse, fed one row at a time in sheet order. Only the result is kept: the rows before the
// header are looked at for the header alone, and after the grand-total row only priced items are
// kept. A bill is read this way straight from the sheet, so memory grows with its items, not with
// its cells.
class RowParser {
public:
    // With `on_item` (not empty), each item goes there as it is found instead of into the result.
    explicit RowParser(const BreakdownItemHandler* on_item = nullptr)
        : on_item_(on_item != nullptr && *on_item ? on_item : nullptr) {}

    // Room for the items of a sheet of `rows` rows, so that fifty thousand items are not moved to
    // fresh memory at every doubling of the list. A hint: at most the rows of a legacy sheet.
    void expect_rows(std::uint32_t rows) {
        constexpr std::uint32_t MOST_ROWS_RESERVED = 65536;
        if (on_item_ == nullptr) result_.line_items.reserve(std::min(rows, MOST_ROWS_RESERVED));
    }

    // Whether add() will look at `column` of row `index`: the first column until the header is found,
    // the amounts in the grand-total row, and in the rows of items everything but the amounts and the
    // remarks. A cell it will not look at need not be read (a bill's amounts are half its numbers).
    [[nodiscard]] bool reads(std::size_t index, std::size_t column) const {
        if (!header_) return column == COL_NAME;
        const std::size_t grand_total_row = *header_ + 2;
        const bool amount = column == COL_MATERIAL_AMOUNT || column == COL_LABOR_AMOUNT ||
                            column == COL_EXPENSE_AMOUNT || column == COL_TOTAL_AMOUNT;
        if (index == grand_total_row) return amount;
        return index > grand_total_row && !amount && column < COL_REMARKS;
    }

    // `index` from 0, strictly increasing from call to call; rows not given are empty.
    void add(std::size_t index, const BreakdownRow& row) {
        row_count_ = index + 1;
        if (!header_) {
            if (is_header_row(row)) header_ = index;
            return;
        }
        // The second header row (단가 | 금액) lies between the header and the grand-total row.
        const std::size_t grand_total_row = *header_ + 2;
        if (index == grand_total_row) {
            result_.grand_material_cost = _to_decimal(cell_at(row, COL_MATERIAL_AMOUNT));
            result_.grand_labor_cost = _to_decimal(cell_at(row, COL_LABOR_AMOUNT));
            result_.grand_expense_cost = _to_decimal(cell_at(row, COL_EXPENSE_AMOUNT));
            result_.grand_total = _to_decimal(cell_at(row, COL_TOTAL_AMOUNT));
        } else if (index > grand_total_row) {
            if (std::optional<BreakdownLineItem> item = leaf_item_of(row)) {
                ++items_;
                item->sheet_row = index + 1;
                if (on_item_ != nullptr) {
                    (*on_item_)(result_, *item);
                } else {
                    result_.line_items.push_back(std::move(*item));
                }
            }
        }
    }

    [[nodiscard]] BreakdownParseResult finish() && {
        if (!header_) {
            result_.parse_warnings.emplace_back(WARNING_NO_HEADER);
        } else if (*header_ + 2 >= row_count_) {
            result_.parse_warnings.emplace_back(WARNING_NO_DATA_ROW);
        } else if (items_ == 0) {
            result_.parse_warnings.emplace_back(WARNING_NO_LEAF_ROW);
        }
        return std::move(result_);
    }

private:
    const BreakdownItemHandler* on_item_;
    std::optional<std::size_t> header_;
    std::size_t row_count_ = 0;
    std::size_t items_ = 0;
    BreakdownParseResult result_;
};

}  // namespace

bool is_legacy_workbook_path(const std::filesystem::path& path) {
    std::string extension = path_to_utf8(path.extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == ".xls";
}

BreakdownCell BreakdownCell::of_text(std::string text) {
    return BreakdownCell{Kind::text, std::move(text), std::nullopt};
}

BreakdownCell BreakdownCell::of_double(double value) { return BreakdownCell{Kind::number, float_text(value), value}; }

BreakdownCell BreakdownCell::of_whole_number(std::string_view digits) {
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) return BreakdownCell{Kind::number, "0", std::nullopt};
    return BreakdownCell{Kind::number, (negative ? "-" : "") + std::string(digits.substr(first)), std::nullopt};
}

std::optional<Decimal> _to_decimal(const BreakdownCell& cell) {
    if (cell.kind == BreakdownCell::Kind::absent) return std::nullopt;
    if (cell.kind == BreakdownCell::Kind::number && cell.binary) {
        // The same decimal its text reads as ("nan" and "inf" read as none).
        if (!std::isfinite(*cell.binary)) return std::nullopt;
        return Decimal::from_double(*cell.binary);
    }
    const std::string_view text = trim_unicode_space(cell.text);
    if (text.empty()) return std::nullopt;
    return Decimal::try_parse(text);
}

std::string _norm(const BreakdownCell& cell) {
    if (cell.kind == BreakdownCell::Kind::absent) return {};
    std::string without_spaces;
    without_spaces.reserve(cell.text.size());
    for (const char c : cell.text) {
        if (c != ' ') without_spaces.push_back(c);
    }
    return std::string(trim_unicode_space(without_spaces));
}

std::optional<std::size_t> _find_header_row(const std::vector<BreakdownRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (is_header_row(rows[i])) return i;
    }
    return std::nullopt;
}

BreakdownParseResult parse_breakdown_rows(const std::vector<BreakdownRow>& rows) {
    RowParser parser;
    for (std::size_t i = 0; i < rows.size(); ++i) parser.add(i, rows[i]);
    return std::move(parser).finish();
}

BreakdownParseResult parse_breakdown_workbook(WorkbookReader& workbook, WorkbookFormat format) {
    return parse_breakdown_workbook(workbook, format, {});
}

BreakdownParseResult parse_breakdown_workbook(WorkbookReader& workbook, WorkbookFormat format,
                                              const BreakdownItemHandler& on_item) {
    const std::vector<std::string>& names = workbook.sheet_names();
    const auto named = std::find(names.begin(), names.end(), BREAKDOWN_SHEET_NAME);
    const std::size_t sheet = named == names.end() ? 0 : static_cast<std::size_t>(named - names.begin());

    // A legacy sheet gives every cell of its width, an empty one as empty text; an xlsx sheet gives
    // the cells it stores, an empty one as absent.
    const BreakdownCell empty_cell =
        format == WorkbookFormat::legacy_xls ? BreakdownCell::of_text("") : BreakdownCell{};
    RowParser parser(&on_item);
    BreakdownRow cells;  // reused from row to row
    bool first_row = true;
    workbook.read_sheet(sheet, [&](const SheetRow& row) {
        if (first_row) parser.expect_rows(workbook.announced_rows());
        first_row = false;
        // A cell the parser will not look at stays empty; the row keeps its width all the same.
        cells.assign(std::min<std::size_t>(row.width, KEPT_COLUMNS), empty_cell);
        for (const SheetCell& cell : row.cells) {
            if (cell.column < cells.size() && parser.reads(row.index, cell.column)) {
                read_cell(cell, cell.column, cells[cell.column]);
            }
        }
        parser.add(row.index, cells);
    });

    BreakdownParseResult result = std::move(parser).finish();
    std::vector<std::string> warnings = workbook.warnings();
    warnings.insert(warnings.end(), std::make_move_iterator(result.parse_warnings.begin()),
                    std::make_move_iterator(result.parse_warnings.end()));
    result.parse_warnings = std::move(warnings);
    return result;
}

}  // namespace semir
