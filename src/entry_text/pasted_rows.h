#pragma once
// Rows pasted from a spreadsheet: what Excel or LibreOffice Calc puts on the clipboard when the user
// copies a block of cells, read into the rows of the item and service job tables.
//
// The text holds one line per spreadsheet row (ended by \r\n, \n or \r) and tab-separated cells; a cell
// that holds a tab, a line break or a quote comes in double quotes with inner quotes doubled. Blank
// lines are skipped. A first line whose number cells are all non-numbers is the copied heading row and
// is skipped too. Every other line must read as a row; the first that does not fails the whole block
// with its line number, so that a paste adds all of its rows or none.

#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace semir {

// One line of the block: its number counted from 1 over every line (blank ones included), and its
// cells as copied.
struct PastedLine {
    std::size_t number = 0;
    std::vector<std::string> cells;
};

// The lines of a block that hold anything but white space.
[[nodiscard]] std::vector<PastedLine> split_pasted_block(std::string_view text);

// The item table's columns and the job table's, in the order a pasted line gives them.
struct PasteColumns {
    std::vector<std::string> headings;
    std::size_t required = 0;                 // cells every line must have
    std::vector<std::size_t> number_columns;  // where a heading row has no number
};
[[nodiscard]] const PasteColumns& item_paste_columns();
[[nodiscard]] const PasteColumns& personnel_paste_columns();

// Every row of a pasted block, in order, or InputError "{n}번째 줄: {message}" for the first line that
// does not read: a wrong number of cells, or the row form's own message (case/engine_input.h reads
// each line as the desktop's form reads its entries). A block without rows gives an empty list.
[[nodiscard]] std::vector<ItemRow> read_pasted_item_rows(std::string_view text);
[[nodiscard]] std::vector<PersonnelTracking> read_pasted_personnel_rows(std::string_view text);

}  // namespace semir
