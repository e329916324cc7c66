// The check of a just-written workbook: a sheet whose rows are a byte short or long, or a whole row
// short, is not whole, wherever the rows and their tags fall among the blocks the check reads.

#include "report/written_workbook_check.h"

#include "breakdown/package_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 256 * 1024;  // what the check reads at a time
const std::string kSheet = "xl/worksheets/sheet1.xml";
const std::string kRow = R"(<row r="1"><c r="A1" s="3"><v>1250.5</v></c></row>)";

struct SheetCase {
    const char* what;
    std::size_t head_padding;  // blanks before <sheetData>, to move it across a block's end
    std::string rows;
    std::int64_t declared_change;  // added to the rows' real length to give the expected length
    std::string tail;
    bool whole;
};

std::string repeated(const std::string& text, std::size_t copies) {
    std::string out;
    for (std::size_t i = 0; i < copies; ++i) out += text;
    return out;
}

TEST(WrittenWorkbookCheck, ASheetIsWholeOnlyWithRowsOfExactlyTheWrittenLength) {
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                             "\n<worksheet><dimension ref=\"A1:J20000\"/>";
    const std::string end = "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
    // Rows that end 5 bytes before a block's end, so that </sheetData> is read in two blocks.
    const std::string straddling_rows(kBlock - 5 - head.size() - std::string("<sheetData>").size(), ' ');
    const std::vector<SheetCase> cases = {
        {"rows of the written length", 0, repeated(kRow, 3000), 0, end, true},
        {"a byte more written than the package holds", 0, repeated(kRow, 3000), 1, end, false},
        {"a byte fewer", 0, repeated(kRow, 3000), -1, end, false},
        {"a whole row missing, the XML still well-formed", 0, repeated(kRow, 3000),
         static_cast<std::int64_t>(kRow.size()), end, false},
        {"<sheetData> across two blocks", kBlock - head.size() - 4, repeated(kRow, 10), 0, end, true},
        {"</sheetData> across two blocks", 0, straddling_rows, 0, end, true},
        {"</sheetData> across two blocks, a byte short", 0, straddling_rows, 1, end, false},
        {"the part cut short after its rows", 0, repeated(kRow, 10), 0, "</sheetData><pageMargins left=\"0.7\"/></work",
         false},
        {"the part's end not well-formed", 0, repeated(kRow, 10), 0, "</sheetData></sheetData></worksheet>", false},
    };
    const semir::test::TempDir folder;
    for (const SheetCase& c : cases) {
        const std::string part_head = head + std::string(c.head_padding, ' ') + "<sheetData>";
        const auto path = folder.path() / "book.xlsx";
        semir::test::write_zip(path, {semir::test::Part(kSheet, c.rows, 1, part_head, c.tail)});
        const auto expected = static_cast<std::uint64_t>(static_cast<std::int64_t>(c.rows.size()) + c.declared_change);
        const std::optional<std::string> incomplete = semir::incomplete_workbook_part(path, {expected});
        if (c.whole) {
            EXPECT_EQ(incomplete, std::nullopt) << c.what;
        } else {
            EXPECT_EQ(incomplete, kSheet) << c.what;
        }
    }
}

TEST(WrittenWorkbookCheck, ASheetWithoutRowsIsWholeInItsEmptyForm) {
    const semir::test::TempDir folder;
    const auto path = folder.path() / "book.xlsx";
    semir::test::write_zip(path, {semir::test::Part(kSheet, "<worksheet><sheetData/></worksheet>")});
    EXPECT_EQ(semir::incomplete_workbook_part(path, {0}), std::nullopt);
    EXPECT_EQ(semir::incomplete_workbook_part(path, {0, 0}), "xl/worksheets/sheet2.xml");  // a sheet missing
}

}  // namespace
