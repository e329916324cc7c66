// Plain rows are composed by the program itself, all others by libxlsxwriter: a sheet mixing both
// must hold exactly the rows libxlsxwriter alone writes for the same cells.

#include "report/xlsx_workbook.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using Value = std::variant<double, std::string>;

struct Row {
    int row;
    std::vector<Value> cells;  // from column A; an empty text is an empty cell
};

std::string sheet_xml(const std::filesystem::path& file) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) return {};
    std::string xml;
    if (zip_file_t* part = zip_fopen(archive, "xl/worksheets/sheet1.xml", 0)) {
        char block[4096];
        zip_int64_t count = 0;
        while ((count = zip_fread(part, block, sizeof block)) > 0) xml.append(block, static_cast<std::size_t>(count));
        zip_fclose(part);
    }
    zip_discard(archive);
    return xml;
}

// The sheet's extent and its rows, the parts both writers make from the cells alone.
std::string extent_and_rows(const std::string& xml) {
    const auto between = [&](const std::string& from, const std::string& to) {
        const std::size_t start = xml.find(from);
        const std::size_t end = xml.find(to, start);
        return start == std::string::npos || end == std::string::npos ? std::string("(none)")
                                                                      : xml.substr(start, end + to.size() - start);
    };
    return between("<dimension", "/>") + between("<sheetData", "</sheetData>");
}

TEST(SheetRows, PlainRowsAreTheRowsLibxlsxwriterWrites) {
    const std::vector<Row> rows = {
        {1, {std::string("품목별 조정 상세"), std::string(""), 1250.5}},
        // Figures of every shape a cell shows: exponents both ways, 16 and 17 digits, a sum that is
        // not the decimal it looks like, a negative, a whole number beyond 2^53.
        {2, {0.1 + 0.2, 1e-7, 1.5e21, 123456789012345678.0, -0.004950495049504951, 4.95049504950495, 1e16}},
        {3, {std::string("a & b"), std::string("<태그>"), std::string(" 앞 공백"), std::string("뒤 공백 ")}},
        {4, {std::string(""), std::string(""), 7.0}},
        {5, {std::string("탭\t안"), 2.0}},
        {7, {std::string("기준1"), 0.0, -3.25}},
        {8, {1.0}},
    };
    const semir::test::TempDir folder;

    const auto ours = folder.path() / "ours.xlsx";
    {
        semir::Workbook book;
        semir::Worksheet& sheet = book.add_sheet("표");
        for (const Row& row : rows) {
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                const char column = static_cast<char>('A' + c);
                if (const auto* number = std::get_if<double>(&row.cells[c])) {
                    sheet.number(row.row, column, *number);
                } else if (!std::get<std::string>(row.cells[c]).empty()) {
                    sheet.text(row.row, column, std::get<std::string>(row.cells[c]));
                }
            }
        }
        book.save_as(ours);
    }

    const auto theirs = folder.path() / "theirs.xlsx";
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(theirs.c_str(), &options);
        ASSERT_NE(book, nullptr);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "표");
        for (const Row& row : rows) {
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                const auto at_row = static_cast<lxw_row_t>(row.row - 1);
                const auto at_col = static_cast<lxw_col_t>(c);
                if (const auto* number = std::get_if<double>(&row.cells[c])) {
                    worksheet_write_number(sheet, at_row, at_col, *number, nullptr);
                } else if (!std::get<std::string>(row.cells[c]).empty()) {
                    worksheet_write_string(sheet, at_row, at_col, std::get<std::string>(row.cells[c]).c_str(), nullptr);
                }
            }
        }
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }

    const std::string expected = extent_and_rows(sheet_xml(theirs));
    ASSERT_NE(expected.find("<row r=\"8\">"), std::string::npos) << expected;
    EXPECT_EQ(extent_and_rows(sheet_xml(ours)), expected);
}

}  // namespace
