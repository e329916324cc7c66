// Files that are not what they claim: each ends with the reader's Korean error or with a warning,
// quickly and in bounded memory (measured by the fuzz targets and benchmarks, not timed here).

#include "platform/documents/xls/xls_reader.h"
#include "platform/documents/xlsx/xlsx_reader.h"

#include "package_builder.h"
#include "sheet_dump.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace semir {
namespace {

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(test_paths::fixtures_dir) / "breakdown" / name;
}

// A path that cannot be opened yields an empty string, not an exception.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is closed when the statement ends, so a reader can open the path right after the
// call; old content is replaced.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Catches only WorkbookError, so an exception of another type fails the test instead of passing
// for a message. "(opened)" contains none of the expected fragments, so an unexpected success
// fails as well.
template <typename Reader>
std::string open_failure(const std::filesystem::path& path) {
    try {
        Reader workbook(path);
    } catch (const WorkbookError& error) {
        return error.what();
    }
    return "(opened)";
}

bool contains(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

// Reads the sheet to its end, counting in the callback; an exception from the reader passes
// through to the caller.
std::size_t count_rows(WorkbookReader& workbook, std::size_t sheet) {
    std::size_t rows = 0;
    workbook.read_sheet(sheet, [&](const SheetRow&) { ++rows; });
    return rows;
}

// ---- files that cannot be opened ----

TEST(UnopenableWorkbooks, FailWithTheReadersKoreanMessage) {
    test::TempDir folder;
    const std::string xlsx = read_bytes(fixture("breakdown.xlsx"));
    write_bytes(folder / "text.xlsx", "공종명,규격\n");
    write_bytes(folder / "half.xlsx", xlsx.substr(0, xlsx.size() / 2));  // central directory cut off
    write_bytes(folder / "text.xls", "공종명,규격\n");
    // An intact xlsx under the old extension: the legacy reader has to recognize the zip content
    // and advise renaming the file.
    std::filesystem::copy_file(fixture("breakdown.xlsx"), folder / "zip.xls");
    test::write_zip(folder / "plain.zip.xlsx", {{"readme.txt", "not a workbook"}});

    struct Case {
        std::filesystem::path path;
        // Chooses the reader class; the extension in the path plays no part in the choice.
        bool legacy;
        std::string fragment;
    };
    const Case cases[] = {
        {folder / "absent.xlsx", false, "파일이 없거나 읽을 수 없습니다."},
        {folder / "text.xlsx", false, "xlsx(zip) 형식이 아니거나 파일이 손상되었습니다."},
        {folder / "half.xlsx", false, "xlsx(zip) 형식이 아니거나 파일이 손상되었습니다."},
        {folder / "plain.zip.xlsx", false, "통합 문서 부분(xl/workbook.xml)이 없습니다."},
        {folder / "absent.xls", true, "파일이 없거나 읽을 수 없습니다."},
        {folder / "text.xls", true, "xls(엑셀 97-2003) 형식이 아닙니다."},
        {folder / "zip.xls", true,
         "xls(엑셀 97-2003) 형식이 아닙니다. xlsx 파일로 보이니 확장자를 .xlsx로 바꿔 주세요."},
    };
    for (const Case& c : cases) {
        const std::string message = c.legacy ? open_failure<XlsWorkbook>(c.path) : open_failure<XlsxWorkbook>(c.path);
        EXPECT_TRUE(contains(message, "엑셀 파일을 읽을 수 없습니다: " + c.path.string())) << message;
        EXPECT_TRUE(contains(message, c.fragment)) << c.path << ": " << message;
    }
}

// ---- zip bombs and oversized content ----

TEST(HostileXlsx, AZipBombIsRefusedBeforeItIsInflated) {
    // A sheet of 130 MB of empty rows packs into well under a megabyte.
    std::string block;
    while (block.size() < (1u << 20)) block += "<row/>";
    std::vector<test::Part> parts = test::xlsx_parts({{"내역서", ""}});
    // The block of about 1 MB repeated 130 times exceeds the 128 MB limit, and head and tail keep
    // the whole well-formed. Slot 0 is taken to be the sheet's own part, which this one replaces.
    parts[0] = test::Part{"xl/worksheets/sheet1.xml", block, 130, test::SHEET_HEAD, test::SHEET_TAIL};
    test::TempDir folder;
    const std::filesystem::path path = folder / "bomb.xlsx";
    test::write_zip(path, parts, 9);
    // Checks the premise of the test: the file itself is small, so its size on disk gives no
    // reason to refuse it.
    ASSERT_LT(std::filesystem::file_size(path), 1u << 20);

    XlsxWorkbook workbook(path);
    try {
        // The workbook was opened outside the try, so the refusal is due here and not earlier.
        // FAIL leaves only the lambda: a reader that delivered rows would record a failure for
        // each and carry on.
        workbook.read_sheet(0, [](const SheetRow&) { FAIL() << "a row of the bomb was read"; });
        FAIL() << "the bomb was read";
    } catch (const WorkbookError& error) {
        EXPECT_TRUE(
            contains(error.what(), "압축을 풀면 128MB를 넘는 부분('xl/worksheets/sheet1.xml')이 있어 읽지 않았습니다."))
            << error.what();
    }
}

TEST(HostileXlsx, APartLargerThanAGivenLimitIsRefused) {
    std::vector<test::Part> parts = test::xlsx_parts({{"내역서", ""}});
    parts[0] = test::Part{"xl/worksheets/sheet1.xml", R"(<row><c t="inlineStr"><is><t>공종명</t></is></c></row>)",
                          40000, test::SHEET_HEAD, test::SHEET_TAIL};
    test::TempDir folder;
    const std::filesystem::path path = folder / "large.xlsx";
    test::write_zip(path, parts);
    // The 57-byte row repeated 40000 times makes about 2.2 MB, over the 1 MB allowed for a part,
    // while its text of 360 kB stays far below the second limit of 64 MB. Only the part limit can
    // refuse this file.
    XlsxWorkbook workbook(path, XlsxLimits{1u << 20, 64u << 20});
    EXPECT_THROW(count_rows(workbook, 0), WorkbookError);
}

TEST(HostileXlsx, APartThatUnderstatesItsSizeIsReadNoFurtherThanTheLimit) {
    // The directory claims 1 kB; the data inflates to 4 MB. Whatever the zip library makes of the
    // lie, the reader ends with an error or a damaged-sheet warning, having read less than the limit.
    std::vector<test::Part> parts = test::xlsx_parts({{"내역서", ""}});
    parts[0] = test::Part{"xl/worksheets/sheet1.xml", R"(<row><c t="inlineStr"><is><t>x</t></is></c></row>)", 90000,
                          test::SHEET_HEAD, test::SHEET_TAIL};
    parts[0].declared_size = 1000;
    test::TempDir folder;
    const std::filesystem::path path = folder / "liar.xlsx";
    test::write_zip(path, parts);
    XlsxWorkbook workbook(path, XlsxLimits{1u << 20, 64u << 20});
    // Declared outside the try so that the last check covers both endings, the warning and the
    // error. Within 1 MB there is room for about 21,400 of these 49-byte rows, well short of
    // 90000.
    std::size_t rows = 0;
    try {
        workbook.read_sheet(0, [&](const SheetRow&) { ++rows; });
        ASSERT_FALSE(workbook.warnings().empty());
        EXPECT_TRUE(contains(workbook.warnings().front(), "XML이 손상되어")) << workbook.warnings().front();
    } catch (const WorkbookError& error) {
        EXPECT_TRUE(contains(error.what(), "압축을 풀면 1MB를 넘는 부분")) << error.what();
    }
    EXPECT_LT(rows, 90000u);
}

TEST(HostileXlsx, AFewSharedStringsRepeatedInManyCellsCannotExhaustMemory) {
    const std::string long_text(1u << 20, 'x');
    std::string cells;
    for (int row = 1; row <= 64; ++row) {
        cells += "<row r=\"" + std::to_string(row) + "\"><c t=\"s\"><v>0</v></c></row>";
    }
    test::TempDir folder;
    const std::filesystem::path path = folder / "repeated.xlsx";
    test::write_xlsx(path, {{"내역서", cells}}, {long_text});
    // The 1 MB string is stored once, so the parts stay far below the 128 MB part limit. The 64
    // cells that refer to it would hand out 64 MB, which only the 16 MB limit on a sheet's text
    // catches.
    XlsxWorkbook workbook(path, XlsxLimits{128u << 20, 16u << 20});
    try {
        count_rows(workbook, 0);
        FAIL() << "64 MB of repeated text was handed out";
    } catch (const WorkbookError& error) {
        EXPECT_TRUE(contains(error.what(), "시트 '내역서'의 글자가 16MB를 넘어 읽지 않았습니다.")) << error.what();
    }
}

TEST(HostileXlsx, AMillionEmptyRowsAreReadAsRowsWithoutCells) {
    std::string rows;
    rows.reserve(30u << 20);
    for (std::uint32_t row = 1; row <= MAX_SHEET_ROWS; ++row) rows += "<row r=\"" + std::to_string(row) + "\"/>";
    test::TempDir folder;
    const std::filesystem::path path = folder / "empty_rows.xlsx";
    test::write_xlsx(path, {{"내역서", rows}}, {}, 1);
    // Gives the buffer back before the reader starts; clear() would usually keep the capacity.
    rows = std::string();
    XlsxWorkbook workbook(path);
    std::size_t count = 0;
    std::size_t cells = 0;
    workbook.read_sheet(0, [&](const SheetRow& row) {
        ++count;
        cells += row.cells.size();
    });
    // Rows without cells still reach the callback, and a sheet of exactly MAX_SHEET_ROWS rows is
    // within the limit, so no warning may appear either.
    EXPECT_EQ(count, MAX_SHEET_ROWS);
    EXPECT_EQ(cells, 0u);
    EXPECT_TRUE(workbook.warnings().empty());
}

TEST(HostileXlsx, EntityDeclarationsAreNeverExpanded) {
    // "Billion laughs": a DTD whose entities would expand to gigabytes. Package parts carry no DTD,
    // so the sheet ends there as damaged.
    const std::string sheet =
        R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">)"
        R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">)"
        R"(<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;"><!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">)"
        R"(<!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;"><!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">]>)"
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&g;</t></is></c></row></sheetData></worksheet>)";
    test::TempDir folder;
    const std::filesystem::path path = folder / "laughs.xlsx";
    // The parts are written one by one because the DOCTYPE has to stand before the worksheet
    // element, where row content passed to write_xlsx could not put it.
    test::write_zip(
        path, {
                  {"xl/workbook.xml", test::workbook_xml({"내역서"})},
                  {"xl/_rels/workbook.xml.rels", test::relationships_xml({{"worksheet", "worksheets/sheet1.xml"}})},
                  {"xl/worksheets/sheet1.xml", sheet},
              });
    XlsxWorkbook workbook(path);
    std::size_t text_bytes = 0;
    workbook.read_sheet(0, [&](const SheetRow& row) {
        for (const SheetCell& cell : row.cells) text_bytes += cell.text.size();
    });
    // Each entity from b to g holds sixteen of the one before, so &g; stands for 16^6 = 16,777,216
    // copies of a. A bound of 1 kB rules out that expansion without prescribing what becomes of
    // the cell.
    EXPECT_LT(text_bytes, 1024u);
    ASSERT_EQ(workbook.warnings().size(), 1u);
    EXPECT_TRUE(contains(workbook.warnings().front(), "XML이 손상되어")) << workbook.warnings().front();
}

TEST(HostileXlsx, DamagedCompressedSheetDataKeepsWhatWasReadWithAWarning) {
    // Many rows so that the sheet's compressed data fills most of the file; bytes in its middle
    // are overwritten while the zip directory at the end stays intact.
    std::string rows;
    // Random numbers compress poorly, which keeps the sheet's data large enough to cover the
    // middle of the file. The same generator later supplies the 64 bytes of noise, so changing the
    // row count changes the damage too.
    std::mt19937 random(7);
    for (int row = 1; row <= 20000; ++row) {
        rows += "<row r=\"" + std::to_string(row) + "\"><c><v>" + std::to_string(random()) + "</v></c></row>";
    }
    test::TempDir folder;
    const std::filesystem::path path = folder / "damaged.xlsx";
    test::write_xlsx(path, {{"내역서", rows}});
    std::string bytes = read_bytes(path);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = static_cast<char>(random());
    write_bytes(path, bytes);

    XlsxWorkbook workbook(path);
    const std::size_t rows_read = count_rows(workbook, 0);
    // Finishing without an exception is part of the check: damage in mid-sheet has to end the rows
    // early and leave a warning.
    EXPECT_LT(rows_read, 20000u);
    ASSERT_FALSE(workbook.warnings().empty());
    EXPECT_TRUE(contains(workbook.warnings().front(), "시트 '내역서'의 XML이 손상되어")) << workbook.warnings().front();
}

// ---- damaged legacy workbooks ----

TEST(HostileXls, DamagedFilesEndInAnErrorOrAWarningNeverACrash) {
    const std::string original = read_bytes(fixture("breakdown.xls"));
    std::mt19937 random(2024);
    // Zeroing the header keeps the file's length, so the sectors behind it stay where they were;
    // the three cuts leave the header whole.
    std::vector<std::pair<std::string, std::string>> damaged = {
        {"header only", original.substr(0, 512)},
        {"cut in half", original.substr(0, original.size() / 2)},
        {"cut one sector short", original.substr(0, original.size() - 512)},
        {"header zeroed", std::string(512, '\0') + original.substr(512)},
    };
    // One generator feeds the noise cases in turn, so adding or reordering positions changes the
    // bytes of the later ones.
    for (const double where : {0.1, 0.25, 0.5, 0.75, 0.95}) {
        std::string bytes = original;
        const std::size_t at = static_cast<std::size_t>(static_cast<double>(bytes.size()) * where);
        for (std::size_t i = at; i < at + 48 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
        damaged.emplace_back("noise at " + std::to_string(where), bytes);
    }
    std::string every_sector = original;
    // Offset 600 is byte 88 of the first sector after the header, and steps of 512 hit the same
    // byte in each later sector. The header itself stays intact, so the damage lies behind a valid
    // signature.
    for (std::size_t i = 600; i < every_sector.size(); i += 512) every_sector[i] = static_cast<char>(0xFF);
    damaged.emplace_back("a byte in every sector", every_sector);

    test::TempDir folder;
    for (const auto& [what, bytes] : damaged) {
        const std::filesystem::path path = folder / "damaged.xls";
        write_bytes(path, bytes);
        try {
            XlsWorkbook workbook(path);
            // Sheets are read in full because damage may show only among the rows. A case that
            // throws nothing passes too, since the damage may leave the file readable; an
            // exception other than WorkbookError escapes the catch and fails the test.
            for (std::size_t sheet = 0; sheet < workbook.sheet_names().size(); ++sheet) count_rows(workbook, sheet);
        } catch (const WorkbookError& error) {
            EXPECT_TRUE(contains(error.what(), "엑셀 파일을 읽을 수 없습니다")) << what << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace semir
