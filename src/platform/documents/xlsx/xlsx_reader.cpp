/*
 * Turns the parts of an .xlsx package into sheet names and rows of typed cells. The XlsxWorkbook
 * constructor follows the package's relationships to the workbook part and from there records one
 * part name per sheet and the shared strings part. read_sheet loads the shared strings on first
 * need, then lets a SheetStreamer take the XML events of one sheet and pass each row to the caller
 * as soon as it closes. Cells refer to shared strings by position, so that table has to be filled
 * before a sheet is streamed. Damage or odd numbering that can be read around becomes a warning; a
 * broken limit throws WorkbookError.
 */
#include "platform/documents/xlsx/xlsx_reader.h"

#include "platform/text/utf8_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace semir {
namespace {

// Used to match relationship types by their last segment, because the strict and transitional
// forms of the format put different URIs in front of the same ending.
bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Blank or empty text gives an empty view. The result points into the argument, so it lives no
// longer than that text.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The code unit of an escape "_xHHHH_" starting at text[at], if there is one.
std::optional<std::uint32_t> escape_at(std::string_view text, std::size_t at) {
    // An escape takes seven characters, so the length test comes first and keeps the fixed offsets
    // inside the text. It also lets a caller pass an `at` equal to the text's size, which gives
    // nothing.
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return std::nullopt;
    std::uint32_t unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        // One character that is not a hex digit rejects the whole escape, and the caller then
        // keeps the underscore as plain text.
        if (digit < 0) return std::nullopt;
        unit = unit * 16 + static_cast<std::uint32_t>(digit);
    }
    return unit;
}

// Row number of an <row r="..."> (1-based), when it is a plain positive number.
std::optional<std::uint64_t> row_number(std::string_view text) {
    text = trimmed(text);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "12a" stops early, a sign is not accepted, and a number too
    // large for 64 bits reports an error. Zero is refused because start_row subtracts 1 to get an
    // index.
    if (error != std::errc{} || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

// A number as the file writes it: the value, or nothing when the text is not a number.
std::optional<double> number_value(std::string_view text) {
    // from_chars does not accept a leading plus sign, so it is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the range error, so that trailing characters make the text a non-number
    // whatever its size.
    if (end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Too large overflows to infinity, too small underflows to zero, as a double would.
        const std::size_t exponent = text.find_first_of("eE");
        // from_chars leaves `value` untouched when out of range, so the result is rebuilt from the
        // text. The search for '-' starts at the exponent so that the number's own sign is not
        // taken for it: "1e-400" gives 0, "-1e400" gives minus infinity.
        const bool tiny = exponent != std::string_view::npos && text.find('-', exponent) != std::string_view::npos;
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return text.front() == '-' ? -magnitude : magnitude;
    }
    if (error != std::errc{}) return std::nullopt;
    return value;
}

using SharedStringLookup = std::function<std::optional<std::string_view>(std::uint64_t position)>;

// Streams one worksheet part: keeps the position of the row and cell being read and hands each
// finished row to the handler. Malformed nesting (a row inside a row, a cell left open) closes what
// was open, so that every value read is delivered once.
class SheetStreamer final : public XmlPartHandler {
public:
    // `announce_rows` hears the rows the sheet's size element claims, before the first row.
    SheetStreamer(const std::string& sheet_name, std::uint64_t max_text_bytes, const std::filesystem::path& path,
                  SharedStringLookup shared_string, const SheetRowHandler& handler,
                  std::function<void(std::uint32_t)> announce_rows)
        : sheet_name_(sheet_name),
          max_text_bytes_(max_text_bytes),
          path_(path),
          shared_string_(std::move(shared_string)),
          handler_(handler),
          announce_rows_(std::move(announce_rows)) {}

    // Reads the part to its end; false when it ended early on damage.
    bool stream(XmlPartReader& xml) {
        const bool complete = xml.read_into(*this);
        // Damage can end the events in the middle of a row. The cells read up to there, including
        // one still open, are delivered as a last row.
        if (in_row_) finish_row();
        return complete;
    }

    // Rows delivered so far, counted to the last one (its 1-based number).
    [[nodiscard]] std::uint64_t last_row() const { return static_cast<std::uint64_t>(last_row_ + 1); }

    // These counters are read by read_sheet after stream() returns, which turns each kind into a
    // single warning instead of one per cell or row.
    std::size_t missing_shared_strings = 0;
    std::size_t rows_out_of_order = 0;
    std::size_t cells_out_of_order = 0;
    std::size_t cells_out_of_range = 0;
    bool rows_out_of_range = false;

    // False when the sheet must end here (past the last row a sheet can have).
    // Names in the order of how often they come: a cell and its value first.
    bool on_element(std::string_view name, const XmlAttributes& attributes) override {
        // A cell outside a row is ignored: in_cell_ stays false, so its value and inline text are
        // ignored as well.
        if (name == "c") {
            if (!in_row_) return true;
            if (in_cell_) finish_cell();
            start_cell(attributes.find("r"), attributes.find("t"));
        } else if (name == "v") {
            // has_value_ stays set once a <v> was seen, even an empty one, while in_value_ holds
            // only between its tags. fill_cell needs the first to tell an empty string from a cell
            // without a value.
            has_value_ = has_value_ || in_cell_;
            in_value_ = in_cell_;
        } else if (name == "row") {
            if (!in_sheet_data_) return true;
            if (in_row_) finish_row();
            // start_row returns false past the last permitted row, and that result stops the
            // reading of the part.
            return start_row(attributes.find("r"));
        } else if (name == "is") {
            has_inline_ = has_inline_ || in_cell_;
            in_inline_ = in_cell_;
        } else if (name == "t") {
            in_inline_text_ = in_inline_;
        } else if (name == "rPh") {
            if (in_inline_) ++phonetic_depth_;
        } else if (name == "sheetData") {
            in_sheet_data_ = true;
        } else if (name == "dimension" && !in_sheet_data_) {
            // The size is of use only before the rows arrive, so the element is ignored inside the
            // sheet data.
            announce_dimension(attributes.find("ref"));
        }
        return true;
    }

    void on_text(std::string_view text) override {
        if (in_value_) value_text_ += text;
        // Appending joins the runs of a rich inline string: <t>ab</t> and <t>c</t> give "abc".
        // Text inside a phonetic guide is skipped, although it sits in a <t> too.
        if (in_inline_ && in_inline_text_ && phonetic_depth_ == 0) inline_text_ += text;
    }

    void on_end_element(std::string_view name) override {
        if (name == "c") {
            if (in_cell_) finish_cell();
        } else if (name == "v") {
            in_value_ = false;
        } else if (name == "row") {
            if (in_row_) finish_row();
        } else if (name == "is") {
            in_inline_ = false;
        } else if (name == "t") {
            in_inline_text_ = false;
        } else if (name == "rPh") {
            if (phonetic_depth_ > 0) --phonetic_depth_;
        } else if (name == "sheetData") {
            // A row left open is closed here, before in_sheet_data_ falls and later <row> elements
            // are ignored.
            if (in_row_) finish_row();
            in_sheet_data_ = false;
        }
    }

private:
    // "A1:M50004": the last row of the range, as a hint only (a file may claim anything here).
    void announce_dimension(std::optional<std::string_view> range) {
        if (!range) return;
        // For a single cell such as "A1" rfind gives npos, and npos + 1 wraps to 0, so the whole
        // reference is taken. For "A1:M50004" this leaves "M50004".
        std::string_view last = range->substr(range->rfind(':') + 1);
        // Drops the column letters, "M50004" to "50004". Without a digit the search gives npos,
        // min() cuts that to the length, and the empty rest announces nothing.
        last.remove_prefix(std::min(last.size(), last.find_first_of("0123456789")));
        if (const std::optional<std::uint64_t> rows = row_number(last)) {
            // Clamped before it is narrowed, so a huge claim cannot wrap round to a small number.
            announce_rows_(static_cast<std::uint32_t>(std::min<std::uint64_t>(*rows, MAX_SHEET_ROWS)));
        }
    }

    // Picks the 0-based index of the row. A number may only move forward: after row 2, r="5" gives
    // index 4 and leaves a gap. After row 5, r="2" or a second r="5" counts as out of order and
    // takes index 5, the next row. Indexes handed to the handler therefore strictly increase.
    bool start_row(std::optional<std::string_view> reference) {
        std::uint64_t index = static_cast<std::uint64_t>(last_row_ + 1);
        if (reference) {
            if (const std::optional<std::uint64_t> number = row_number(*reference)) {
                if (*number - 1 >= index) {
                    index = *number - 1;
                } else {
                    ++rows_out_of_order;
                }
            }
        }
        // Tested before in_row_ is set and before the index is narrowed to 32 bits, so a refused
        // row leaves no state behind and is never delivered.
        if (index >= MAX_SHEET_ROWS) {
            rows_out_of_range = true;
            return false;
        }
        in_row_ = true;
        row_index_ = static_cast<std::uint32_t>(index);
        last_row_ = static_cast<std::int64_t>(index);
        // Column positions start afresh for each row. cells_ is not cleared: cell_count_ alone
        // marks what is in use, and the strings keep their buffers for the next row.
        last_column_ = -1;
        width_ = 0;
        cell_count_ = 0;
        return true;
    }

    // Columns follow the same rule as rows: a reference can skip ahead but not go back. After C7,
    // a cell without a reference lands in column D, and so does a second C7, which is also counted
    // as out of order.
    void start_cell(std::optional<std::string_view> reference, std::optional<std::string_view> type) {
        std::int64_t column = last_column_ + 1;
        if (reference) {
            if (const std::optional<std::uint32_t> named = column_of_reference(*reference)) {
                if (static_cast<std::int64_t>(*named) >= column) {
                    column = *named;
                } else {
                    ++cells_out_of_order;
                }
            }
        }
        in_cell_ = true;
        // A cell too far right is still opened, so that its value is consumed with it and then
        // dropped by finish_cell. last_column_ does not move for it.
        cell_out_of_range_ = column >= static_cast<std::int64_t>(MAX_SHEET_COLUMNS);
        if (cell_out_of_range_) {
            ++cells_out_of_range;
        } else {
            last_column_ = column;
            // The width counts cells that turn out to hold no value. A row with a value in A1 and
            // an empty <c r="F1"/> is delivered with one cell and width 6.
            width_ = static_cast<std::uint32_t>(column) + 1;
            column_ = static_cast<std::uint32_t>(column);
        }
        type_.assign(type.value_or(std::string_view{}));
        // The buffers and flags are shared by all cells, so each must be reset here or the
        // previous cell's value would leak into an empty one.
        value_text_.clear();
        inline_text_.clear();
        has_value_ = in_value_ = has_inline_ = in_inline_ = in_inline_text_ = false;
        phonetic_depth_ = 0;
    }

    void finish_cell() {
        in_cell_ = in_value_ = in_inline_ = in_inline_text_ = false;
        if (cell_out_of_range_) return;
        // Slots are created only when a row has more filled cells than any before it.
        if (cell_count_ == cells_.size()) cells_.emplace_back();
        SheetCell& cell = cells_[cell_count_];
        // Without a value the count does not advance, and the next cell reuses this slot. Empty
        // cells are thus absent from the row rather than delivered blank.
        if (!fill_cell(cell)) return;
        text_bytes_ += cell.text.size();
        // text_bytes_ runs over the whole sheet and is not reset per row. Crossing the limit
        // throws before the current row is delivered; rows already handed over stay with the
        // handler.
        if (text_bytes_ > max_text_bytes_) {
            throw WorkbookError(workbook_failure(path_, "시트 '" + sheet_name_ + "'의 글자가 " +
                                                            std::to_string(max_text_bytes_ / (1024 * 1024)) +
                                                            "MB를 넘어 읽지 않았습니다."));
        }
        ++cell_count_;
    }

    // The value of the cell just closed, by its type; false when it holds none.
    bool fill_cell(SheetCell& cell) {
        // The slot may still hold a cell of an earlier row, so every field is set again before the
        // type decides.
        cell.column = column_;
        cell.number = 0.0;
        cell.text.clear();
        const std::string_view value = trimmed(value_text_);
        if (type_ == "s") {
            if (!has_value_) return false;
            std::uint64_t position = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), position);
            // The position must be one whole number. "12x", an empty value and a position past the
            // table all count as a missing shared string.
            const bool numbered = !value.empty() && error == std::errc{} && end == value.data() + value.size();
            const std::optional<std::string_view> text = numbered ? shared_string_(position) : std::nullopt;
            if (!text) {
                ++missing_shared_strings;
                return false;
            }
            cell.kind = SheetCellKind::text;
            // Copied without decoding, since the escapes were decoded when the table was loaded.
            cell.text.assign(*text);
        } else if (type_ == "inlineStr") {
            // An inline string normally sits in <is>; when that is absent, a plain <v> is accepted
            // in its place.
            if (!has_inline_ && !has_value_) return false;
            cell.kind = SheetCellKind::text;
            // Uses the untrimmed text, so leading and trailing blanks of a string survive. The
            // trimmed `value` serves numbers, codes and unknown types.
            cell.text = decode_xlsx_escapes(has_inline_ ? inline_text_ : value_text_);
        } else if (type_ == "str") {
            if (!has_value_) return false;
            cell.kind = SheetCellKind::text;
            cell.text = decode_xlsx_escapes(value_text_);
        } else if (type_ == "b") {
            if (value.empty()) return false;
            cell.kind = SheetCellKind::boolean;
            // Any text other than "1" or "true" reads as false, but an empty value gives no cell
            // at all.
            cell.number = (value == "1" || value == "true") ? 1.0 : 0.0;
        } else if (type_ == "e") {
            if (value.empty()) return false;
            cell.kind = SheetCellKind::error;
            cell.text.assign(value);
        } else if (type_.empty() || type_ == "n") {
            std::string_view written = value;
            // The sign is removed here so that the delivered text lacks it too: "+5" is handed
            // over as the number 5 with the text "5".
            if (!written.empty() && written.front() == '+') written.remove_prefix(1);
            if (written.empty()) return false;
            const std::optional<double> number = number_value(written);
            cell.kind = number ? SheetCellKind::number : SheetCellKind::text;  // not a number: keep the text
            cell.number = number.value_or(0.0);
            cell.text.assign(written);
        } else {
            // "d" (an ISO 8601 date) and anything unknown: the text as written.
            if (!has_value_) return false;
            cell.kind = SheetCellKind::text;
            cell.text.assign(value);
        }
        return true;
    }

    void finish_row() {
        if (in_cell_) finish_cell();
        in_row_ = false;
        // The span points into cells_, which the next row overwrites, so a handler that keeps
        // cells must copy them during the call. A row without filled cells is still delivered,
        // with an empty span.
        handler_(SheetRow{row_index_, width_, std::span<const SheetCell>(cells_.data(), cell_count_)});
    }

    // The sheet name, path and row handler are held by reference and must outlive the streamer.
    // read_sheet ensures this by keeping the streamer as a local.
    const std::string& sheet_name_;
    std::uint64_t max_text_bytes_;
    const std::filesystem::path& path_;
    SharedStringLookup shared_string_;
    const SheetRowHandler& handler_;
    std::function<void(std::uint32_t)> announce_rows_;

    bool in_sheet_data_ = false;
    bool in_row_ = false;
    // Signed, with -1 for "no row yet", so that last_row_ + 1 gives index 0 for the first row.
    // last_column_ works the same way within a row.
    std::int64_t last_row_ = -1;
    std::uint32_t row_index_ = 0;
    std::uint32_t width_ = 0;
    std::int64_t last_column_ = -1;
    std::vector<SheetCell> cells_;  // reused from row to row; the first cell_count_ are this row's
    std::size_t cell_count_ = 0;
    // Total text kept from this sheet so far, checked against max_text_bytes_ in finish_cell.
    std::uint64_t text_bytes_ = 0;

    bool in_cell_ = false;
    bool cell_out_of_range_ = false;
    std::uint32_t column_ = 0;
    std::string type_;
    std::string value_text_;
    std::string inline_text_;
    bool has_value_ = false;
    bool in_value_ = false;
    bool has_inline_ = false;
    bool in_inline_ = false;
    bool in_inline_text_ = false;
    // A depth rather than a flag, so that the end of a nested guide does not let the rest of the
    // outer one through.
    int phonetic_depth_ = 0;
};

}  // namespace

std::string decode_xlsx_escapes(std::string_view text) {
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string out;
    // Enough for any input: seven characters of escape become at most four bytes of UTF-8.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::optional<std::uint32_t> unit = escape_at(text, i);
        if (!unit) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        // Skips the whole escape, so decoded output is not scanned again: "_x005F_x000D_" gives
        // the literal text "_x000D_", not a carriage return.
        i += 7;
        std::uint32_t code_point = *unit;
        // Characters above U+FFFF are written as two escapes, a high and a low surrogate, and must
        // be joined. "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (code_point >= 0xD800 && code_point <= 0xDBFF) {
            const std::optional<std::uint32_t> low = escape_at(text, i);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
                i += 7;
            } else {
                // A high surrogate without its partner becomes the replacement character. `i` is
                // not moved further, so whatever follows is decoded on its own.
                code_point = 0xFFFD;
            }
        } else if (code_point >= 0xDC00 && code_point <= 0xDFFF) {
            code_point = 0xFFFD;
        }
        append_utf8(out, code_point);
    }
    return out;
}

// Reads the letters as a base-26 number whose digits run from 1 to 26, then subtracts 1. For
// "AA1", A gives 1, the second A gives 1 * 26 + 1 = 27, and the result is 26. What follows the
// letters is not checked.
std::optional<std::uint32_t> column_of_reference(std::string_view reference) {
    std::uint32_t column = 0;
    std::size_t letters = 0;
    for (const char c : reference) {
        if (c >= 'A' && c <= 'Z') {
            column = column * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
        } else if (c >= 'a' && c <= 'z') {
            column = column * 26 + static_cast<std::uint32_t>(c - 'a' + 1);
        } else {
            break;
        }
        // Stopping at the fourth letter also keeps the 32-bit value far from overflow: "ZZZ" gives
        // 18277.
        if (++letters > 3) return std::nullopt;
    }
    if (letters == 0) return std::nullopt;
    return column - 1;
}

// The empty source part stands for the package itself. The first relationship of the right type
// whose part exists wins; without one the customary name is tried before the file is refused.
XlsxWorkbook::XlsxWorkbook(const std::filesystem::path& path, XlsxLimits limits) : package_(path), limits_(limits) {
    bool damaged = false;
    std::string workbook_part;
    for (const PackageRelationship& relationship : package_.relationships("", limits_.max_part_bytes, damaged)) {
        if (ends_with(relationship.type, "/officeDocument") && package_.has_part(relationship.target)) {
            workbook_part = relationship.target;
            break;
        }
    }
    if (workbook_part.empty()) workbook_part = "xl/workbook.xml";
    if (!package_.has_part(workbook_part)) {
        throw WorkbookError(
            workbook_failure(path, "통합 문서 부분(xl/workbook.xml)이 없습니다. xlsx 파일이 아닌 것 같습니다."));
    }
    read_workbook_part(workbook_part);
}

// Fills sheet_names_ and sheet_parts_ in step, so that one index serves both, and settles the name
// of the shared strings part. No sheet data is read yet.
void XlsxWorkbook::read_workbook_part(const std::string& workbook_part) {
    bool relationships_damaged = false;
    const std::vector<PackageRelationship> relationships =
        package_.relationships(workbook_part, limits_.max_part_bytes, relationships_damaged);
    if (relationships_damaged)
        warn("통합 문서의 관계 정보(" + relationships_part_of(workbook_part) + ")가 손상되어 일부만 읽었습니다.");

    // The <sheet> elements inside <sheets>: each sheet's name and the id of its relationship.
    class SheetList final : public XmlPartHandler {
    public:
        std::vector<std::string> names;
        std::vector<std::string> ids;

        bool on_element(std::string_view name, const XmlAttributes& attributes) override {
            if (name == "sheets") in_sheets_ = true;
            if (in_sheets_ && name == "sheet") {
                // Both lists grow for each sheet, even when an attribute is missing. Skipping one
                // would pair later names with the wrong relationship.
                names.emplace_back(attributes.find("name").value_or(""));
                ids.emplace_back(attributes.find("id", true).value_or(""));
            }
            return true;
        }
        void on_end_element(std::string_view name) override {
            if (name == "sheets") in_sheets_ = false;
        }

    private:
        bool in_sheets_ = false;
    };
    SheetList sheets;
    const bool complete = package_.open_xml(workbook_part, limits_.max_part_bytes)->read_into(sheets);
    sheet_names_ = std::move(sheets.names);
    const std::vector<std::string>& sheet_ids = sheets.ids;
    // Without a single name there is nothing to offer, so this throws, and `complete` only chooses
    // the message. If some names were read before the damage, the workbook opens with a warning.
    if (sheet_names_.empty()) {
        throw WorkbookError(
            workbook_failure(package_.path(), !complete ? "통합 문서 부분(" + workbook_part + ")이 손상되었습니다."
                                                        : "시트가 하나도 없습니다."));
    }
    if (!complete)
        warn("통합 문서 부분(" + workbook_part + ")이 손상되어 시트 " + std::to_string(sheet_names_.size()) +
             "개만 찾았습니다.");

    for (const std::string& id : sheet_ids) {
        std::string part;
        for (const PackageRelationship& relationship : relationships) {
            // The test for an empty id keeps a sheet that lacks one from matching a relationship
            // that lacks one too. A sheet without a match gets an empty part name, which
            // read_sheet reports.
            if (!id.empty() && relationship.id == id) {
                part = relationship.target;
                break;
            }
        }
        sheet_parts_.push_back(part);
    }
    for (const PackageRelationship& relationship : relationships) {
        if (ends_with(relationship.type, "/sharedStrings") && !relationship.target.empty()) {
            shared_strings_part_ = relationship.target;
            break;
        }
    }
    if (shared_strings_part_.empty()) {
        // Falls back to the folder of the workbook part: "xl/workbook.xml" gives
        // "xl/sharedStrings.xml". Without a slash the name is taken from the package root.
        const std::size_t slash = workbook_part.rfind('/');
        shared_strings_part_ =
            (slash == std::string::npos ? std::string() : workbook_part.substr(0, slash + 1)) + "sharedStrings.xml";
    }
}

// Called by read_sheet for each sheet, but the flag lets the work happen once, so later sheets
// share the table.
void XlsxWorkbook::load_shared_strings() {
    if (shared_strings_loaded_) return;
    shared_strings_loaded_ = true;
    // A workbook may have no shared strings. The table then stays empty, and a cell that points
    // into it is counted as missing.
    if (!package_.has_part(shared_strings_part_)) return;
    // Each <si> item is one string: its <t> texts joined (the runs of rich text), phonetic guides
    // (<rPh>) left out.
    class SharedStringCollector final : public XmlPartHandler {
    public:
        explicit SharedStringCollector(SharedStrings& out) : out_(out) {}

        bool on_element(std::string_view name, const XmlAttributes&) override {
            if (name == "t") {
                in_text_ = true;
            } else if (name == "si") {
                in_item_ = true;
                item_.clear();
            } else if (name == "rPh") {
                ++phonetic_depth_;
            }
            return true;
        }
        void on_end_element(std::string_view name) override {
            if (name == "t") {
                in_text_ = false;
            } else if (name == "si") {
                if (!in_item_) return;
                in_item_ = false;
                out_.text += decode_xlsx_escapes(item_);
                // Each item adds its end offset, even an empty one, so positions keep matching the
                // file. "ab", "" and "c" give offsets 0, 2, 2, 3, and string 1 is the empty range
                // from 2 to 2.
                out_.offsets.push_back(static_cast<std::uint32_t>(out_.text.size()));
            } else if (name == "rPh") {
                if (phonetic_depth_ > 0) --phonetic_depth_;
            }
        }
        void on_text(std::string_view text) override {
            // Text outside <t>, such as line breaks between elements, is dropped along with the
            // phonetic guides.
            if (in_item_ && in_text_ && phonetic_depth_ == 0) item_ += text;
        }

    private:
        SharedStrings& out_;
        std::string item_;
        bool in_item_ = false;
        bool in_text_ = false;
        int phonetic_depth_ = 0;
    };
    SharedStringCollector collector(shared_strings_);
    // The collector writes straight into shared_strings_, so strings finished before the damage
    // stay usable and only later positions are missing.
    if (!package_.open_xml(shared_strings_part_, limits_.max_part_bytes)->read_into(collector)) {
        warn("공유 문자열(" + shared_strings_part_ + ")이 손상되어 " + std::to_string(shared_strings_.size()) +
             "개까지만 읽었습니다.");
    }
}

void XlsxWorkbook::read_sheet(std::size_t index, const SheetRowHandler& handler) {
    if (index >= sheet_names_.size()) {
        throw WorkbookError(
            workbook_failure(package_.path(), "시트 번호 " + std::to_string(index + 1) + "이(가) 없습니다."));
    }
    const std::string& name = sheet_names_[index];
    const std::string& part = sheet_parts_[index];
    // Announced as 0 before anything else; the streamer announces again only if the sheet's size
    // element yields a row number.
    announce_rows(0);
    if (part.empty() || !package_.has_part(part)) {
        warn("시트 '" + name + "'의 데이터 부분을 찾을 수 없어 빈 시트로 읽었습니다.");
        return;
    }
    load_shared_strings();
    const std::unique_ptr<XmlPartReader> xml = package_.open_xml(part, limits_.max_part_bytes);
    const auto shared_string = [this](std::uint64_t position) -> std::optional<std::string_view> {
        // Compared as 64 bits before narrowing, since the position comes straight from the file.
        // The view returned points into the shared buffer, which does not change while a sheet is
        // streamed.
        if (position >= shared_strings_.size()) return std::nullopt;
        return shared_strings_.at(static_cast<std::size_t>(position));
    };
    // A new streamer for each call, so the text limit and the counters apply to one read of one
    // sheet.
    SheetStreamer streamer(name, limits_.max_sheet_text_bytes, package_.path(), shared_string, handler,
                           [this](std::uint32_t rows) { announce_rows(rows); });
    const bool complete = streamer.stream(*xml);

    const std::string where = "시트 '" + name + "'";
    if (!complete) {
        // last_row() is 0 when no row was started. Otherwise it names the last row begun, which
        // may itself have been cut short.
        warn(where + "의 XML이 손상되어 " +
             (streamer.last_row() == 0 ? std::string("처음부터") : std::to_string(streamer.last_row()) + "행 뒤로는") +
             " 읽지 못했습니다.");
    }
    // The warnings from here on come after all rows were handed over, and independently of each
    // other: one sheet can give several.
    if (streamer.rows_out_of_range)
        warn(where + "에서 " + std::to_string(MAX_SHEET_ROWS) + "행을 넘는 행은 읽지 않았습니다.");
    if (streamer.cells_out_of_range > 0) {
        warn(where + "에서 마지막 열(XFD)을 넘는 셀 " + std::to_string(streamer.cells_out_of_range) +
             "개를 읽지 않았습니다.");
    }
    if (streamer.rows_out_of_order > 0) {
        warn(where + "에서 순서가 어긋난 행 번호 " + std::to_string(streamer.rows_out_of_order) +
             "개를 바로 다음 행으로 읽었습니다.");
    }
    if (streamer.cells_out_of_order > 0) {
        warn(where + "에서 순서가 어긋난 셀 위치 " + std::to_string(streamer.cells_out_of_order) +
             "개를 바로 다음 칸으로 읽었습니다.");
    }
    if (streamer.missing_shared_strings > 0) {
        warn(where + "에서 없는 공유 문자열을 가리키는 셀 " + std::to_string(streamer.missing_shared_strings) +
             "개를 빈 칸으로 읽었습니다.");
    }
}

}  // namespace semir
