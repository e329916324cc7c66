#pragma once
// One line of text per delivered row, so that a test states a whole sheet in a readable table:
//   "3 w12: A=t총 공 사 비 C=n1 F=n3911000"
// Kinds: t text, n number (shortest double, then the file's own text in brackets when it has one),
// b truth value, e error code.

#include "platform/documents/workbook_reader.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace semir::test {

inline std::string column_name(std::uint32_t column) {
    std::string name;
    for (std::uint32_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

inline std::string describe(const SheetCell& cell) {
    switch (cell.kind) {
        case SheetCellKind::number: {
            std::array<char, 32> buffer{};
            const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), cell.number).ptr;
            std::string out = "n" + std::string(buffer.data(), end);
            if (!cell.text.empty()) out += "[" + cell.text + "]";
            return out;
        }
        case SheetCellKind::text: return "t" + cell.text;
        case SheetCellKind::boolean: return cell.number != 0.0 ? "b1" : "b0";
        case SheetCellKind::error: return "e" + cell.text;
    }
    return "?";
}

inline std::vector<std::string> dump_sheet(WorkbookReader& workbook, std::size_t sheet) {
    std::vector<std::string> lines;
    workbook.read_sheet(sheet, [&](const SheetRow& row) {
        std::string line = std::to_string(row.index) + " w" + std::to_string(row.width) + ":";
        for (const SheetCell& cell : row.cells) line += " " + column_name(cell.column) + "=" + describe(cell);
        lines.push_back(line);
    });
    return lines;
}

}  // namespace semir::test
