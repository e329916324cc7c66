/*
 * Turns clipboard text into table rows in two stages. split_pasted_block cuts the text into
 * numbered lines of cells and drops the blank ones. read_pasted then drops a heading, checks each
 * line's cell count against a PasteColumns and hands the cells to the row builder of that table.
 * Line numbers are fixed in the first stage, so messages still match the pasted block after lines
 * have been dropped.
 */
#include "entry_text/pasted_rows.h"

#include "case/adjustment_case.h"
#include "case/engine_input.h"
#include "case/typed_text.h"
#include "platform/text/utf8_text.h"

#include <algorithm>
#include <functional>

namespace semir {
namespace {

bool is_blank(const std::vector<std::string>& cells) {
    return std::all_of(cells.begin(), cells.end(),
                       [](const std::string& cell) { return trim_unicode_space(cell).empty(); });
}

// A cell beyond the end of the line reads as empty, which is how optional last columns may be left
// off.
std::string cell_at(const std::vector<std::string>& cells, std::size_t i) {
    return i < cells.size() ? cells[i] : std::string();
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) out += (out.empty() ? "" : ", ") + text;
    return out;
}

// One readable number is enough to make the line data, so a first row with a single mistyped
// figure is reported as an error rather than skipped as a heading.
bool is_heading(const PastedLine& line, const PasteColumns& columns) {
    return std::none_of(columns.number_columns.begin(), columns.number_columns.end(), [&](std::size_t column) {
        return read_typed_amount(cell_at(line.cells, column), {}).has_value();
    });
}

// The rows are collected locally and returned only when every line has been read; an exception
// discards them all, so the caller never sees part of a block.
template <class Row>
std::vector<Row> read_pasted(std::string_view text, const PasteColumns& columns,
                             const std::function<Row(const std::vector<std::string>&)>& read_row) {
    std::vector<PastedLine> lines = split_pasted_block(text);
    // Blank lines are already gone, so a heading is found even below empty rows.
    if (!lines.empty() && is_heading(lines.front(), columns)) lines.erase(lines.begin());
    std::vector<Row> rows;
    rows.reserve(lines.size());
    for (PastedLine& line : lines) {
        const auto where = std::to_string(line.number) + "번째 줄: ";
        // A spreadsheet copies empty cells at the end of a ragged block as trailing tabs.
        while (line.cells.size() > columns.headings.size() && trim_unicode_space(line.cells.back()).empty()) {
            // Stops at the table's width: empty cells within it still count as given, and a
            // surplus cell with text is left to fail the check below.
            line.cells.pop_back();
        }
        if (line.cells.size() < columns.required || line.cells.size() > columns.headings.size()) {
            throw InputError(where + "칸이 " + std::to_string(line.cells.size()) + "개입니다 (" +
                             joined(columns.headings) + " 순서의 " + std::to_string(columns.required) +
                             (columns.required == columns.headings.size()
                                  ? "칸"
                                  : "~" + std::to_string(columns.headings.size()) + "칸") +
                             "이어야 합니다)");
        }
        try {
            rows.push_back(read_row(line.cells));
        } catch (const InputError& error) {
            throw InputError(where + error.what());
        }
    }
    return rows;
}

}  // namespace

std::vector<PastedLine> split_pasted_block(std::string_view text) {
    std::vector<PastedLine> lines;
    // A line starts with one empty cell, so that cells.back() is valid before any character is
    // read.
    PastedLine line{1, {std::string()}};
    const auto end_line = [&] {
        // The next number is taken before the line is moved away.
        const auto next_number = line.number + 1;
        if (!is_blank(line.cells)) lines.push_back(std::move(line));
        line = PastedLine{next_number, {std::string()}};
    };
    std::size_t pos = 0;
    // A quote opens a quoted cell only as its first character; in 3" it is plain text.
    bool cell_start = true;
    while (pos < text.size()) {
        const char c = text[pos];
        if (cell_start && c == '"') {
            // A quoted cell: up to the closing quote, "" standing for one quote. An unclosed quote
            // takes the rest of the text, as a spreadsheet would.
            ++pos;
            std::string& cell = line.cells.back();
            while (pos < text.size()) {
                if (text[pos] == '"') {
                    // The quoted text "a""b" yields a"b.
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        cell += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                // Tabs and line breaks inside quotes are kept as text and do not advance the line
                // number, which therefore counts spreadsheet rows.
                cell += text[pos++];
            }
            // The position is already past the closing quote; anything before the next tab or line
            // break is appended to the same cell.
            cell_start = false;
            continue;
        }
        cell_start = false;
        if (c == '\t') {
            line.cells.emplace_back();
            cell_start = true;
        } else if (c == '\r' || c == '\n') {
            // Takes \r\n as one line end, which would otherwise count as two lines and shift the
            // later numbers.
            if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
            end_line();
            cell_start = true;
        } else {
            line.cells.back() += c;
        }
        ++pos;
    }
    // Ends a last line that has no line break; after a final break this line is blank and is
    // dropped.
    end_line();
    return lines;
}

const PasteColumns& item_paste_columns() {
    static const PasteColumns columns{
        {"품명", "잔여수량", "계약단가", "입찰시단가", "물가변동시단가"}, 5, {1, 2, 3, 4}};
    return columns;
}

// Number columns are indexes from 0 and lie within the required six, so a line without the
// optional cells can still be told from a heading.
const PasteColumns& personnel_paste_columns() {
    // The three performed quantities may be left off the end: none performed yet.
    static const PasteColumns columns{{"직종명", "단위", "전체수량", "계약체결단가", "계약내역서단가", "조정기준일단가",
                                       "계획투입", "실투입", "기성누계"},
                                      6,
                                      {2, 3, 4, 5}};
    return columns;
}

std::vector<ItemRow> read_pasted_item_rows(std::string_view text) {
    return read_pasted<ItemRow>(text, item_paste_columns(), [](const std::vector<std::string>& cells) {
        // The cells are passed by position, so this order must match the headings in
        // item_paste_columns.
        const ItemRowTexts row{cell_at(cells, 0), cell_at(cells, 1), cell_at(cells, 2), cell_at(cells, 3),
                               cell_at(cells, 4)};
        return build_item_row(row, std::nullopt, InputReading::desktop());
    });
}

std::vector<PersonnelTracking> read_pasted_personnel_rows(std::string_view text) {
    return read_pasted<PersonnelTracking>(text, personnel_paste_columns(), [](const std::vector<std::string>& cells) {
        // Performed quantities left off the end of a line: none performed yet.
        const JobTexts job{cell_at(cells, 0), cell_at(cells, 1), cell_at(cells, 2),
                           cell_at(cells, 3), cell_at(cells, 4), cell_at(cells, 5),
                           cell_at(cells, 6), cell_at(cells, 7), cell_at(cells, 8)};
        return build_job(job, std::nullopt, InputReading::desktop());
    });
}

}  // namespace semir
