// The two workbook readers on files LibreOffice wrote from the same content, and the xlsx reader on
// the corners of the format that LibreOffice never writes.

#include "platform/documents/xls/xls_reader.h"
#include "platform/documents/xlsx/xlsx_package.h"
#include "platform/documents/xlsx/xlsx_reader.h"
#include "platform/text/utf8_text.h"

#include "compound_file_builder.h"
#include "package_builder.h"
#include "sheet_dump.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace semir {
namespace {

using test::dump_sheet;
using Lines = std::vector<std::string>;

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(test_paths::fixtures_dir) / "breakdown" / name;
}

bool has_warning_containing(const WorkbookReader& workbook, const std::string& fragment) {
    for (const std::string& warning : workbook.warnings()) {
        if (warning.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// ---- files written by LibreOffice ----

TEST(LibreOfficeWorkbooks, SheetNamesComeInWorkbookOrder) {
    const Lines expected = {"표지", "내역서", "값"};
    EXPECT_EQ(XlsxWorkbook(fixture("breakdown.xlsx")).sheet_names(), expected);
    EXPECT_EQ(XlsWorkbook(fixture("breakdown.xls")).sheet_names(), expected);
}

// The rows of a sheet are known before its first row is handed out (the .xls reader counts the stored
// cells, an .xlsx sheet states its range), so that a caller can make room once; every sheet of a
// workbook announces its own.
TEST(LibreOfficeWorkbooks, EachSheetAnnouncesItsRowsBeforeTheFirstRow) {
    XlsxWorkbook xlsx(fixture("breakdown.xlsx"));
    XlsWorkbook xls(fixture("breakdown.xls"));
    for (WorkbookReader* workbook : std::vector<WorkbookReader*>{&xlsx, &xls}) {
        for (std::size_t sheet = 0; sheet < workbook->sheet_names().size(); ++sheet) {
            std::uint32_t announced = 0;
            std::uint32_t rows = 0;
            workbook->read_sheet(sheet, [&](const SheetRow& row) {
                if (rows == 0) announced = workbook->announced_rows();
                rows = row.index + 1;
            });
            EXPECT_EQ(announced, rows) << workbook->sheet_names()[sheet];
        }
    }
}

TEST(LibreOfficeWorkbooks, XlsxGivesSavedFormulaValuesRichTextAndItsOwnNumberText) {
    XlsxWorkbook workbook(fixture("breakdown.xlsx"));
    const Lines bill = dump_sheet(workbook, 1);
    ASSERT_EQ(bill.size(), 16u);
    // Grand-total amounts are formulas; the values LibreOffice saved with them come back.
    EXPECT_EQ(bill[3],
              "3 w12: A=t총 공 사 비 C=n1[1] D=t식 F=n3911000[3911000] H=n8276160[8276160] "
              "J=n1066808.05[1066808.05] L=n13253968.05[13253968.05]");
    // LibreOffice stores mixed-script texts as rich-text runs; they read joined.
    EXPECT_EQ(bill[4].rfind("4 w12: A=t1. 토공사 C=n1[1] D=t식", 0), 0u) << bill[4];
    EXPECT_EQ(bill[6],
              "6 w12: A=t되메우기 B=t인력 50% C=n830.5[830.5] D=t㎥ E=n0[0] F=n0[0] G=n5120[5120] "
              "H=n4252160[4252160] I=n0.1[0.1] J=n83.05[83.05] K=n5120.1[5120.1] L=n4252243.05[4252243.05]");
    // A row is as long as its last cell: the short row stops at column K.
    EXPECT_EQ(bill[14],
              "14 w11: A=t※ 참고 단가 C=n2[2] D=tEA E=n0[0] F=n0[0] G=n0[0] H=n0[0] I=n0[0] J=n0[0] "
              "K=n7500[7500]");

    const Lines values = dump_sheet(workbook, 2);
    const Lines expected = {
        "0 w2: A=t참 B=b1",
        "1 w2: A=t오류 B=e#DIV/0!",
        "2 w2: A=t작은 수 B=n1e-07[1E-007]",
        "3 w2: A=t음수 B=n-2.5[-2.5]",
        "4 w2: A=t글자 숫자 B=t00123",
        "5 w2: A=t이어 붙인 글자 B=t가나",
        "6 w2: A=t서식 글자 B=t굵은 보통",
        "7 w2: A=t줄바꿈 B=t첫 줄\n둘째 줄",
    };
    EXPECT_EQ(values, expected);
    EXPECT_TRUE(workbook.warnings().empty());
}

TEST(LibreOfficeWorkbooks, XlsGivesSavedFormulaValuesTruthValuesAndErrors) {
    XlsWorkbook workbook(fixture("breakdown.xls"));
    const Lines bill = dump_sheet(workbook, 1);
    ASSERT_EQ(bill.size(), 16u);
    EXPECT_EQ(bill[3], "3 w13: A=t총 공 사 비 C=n1 D=t식 F=n3911000 H=n8276160 J=n1066808.05 L=n13253968.05");
    // The doubles the legacy file holds, which LibreOffice rounded when it wrote the xlsx.
    EXPECT_EQ(bill[6],
              "6 w13: A=t되메우기 B=t인력 50% C=n830.5 D=t㎥ E=n0 F=n0 G=n5120 H=n4252160 I=n0.1 "
              "J=n83.05000000000001 K=n5120.1 L=n4252243.050000001");
    // Every row is as wide as the sheet.
    EXPECT_EQ(bill[14].substr(0, 7), "14 w13:");

    const Lines values = dump_sheet(workbook, 2);
    const Lines expected = {
        "0 w2: A=t참 B=b1",
        "1 w2: A=t오류 B=e#DIV/0!",
        "2 w2: A=t작은 수 B=n1e-07",
        "3 w2: A=t음수 B=n-2.5",
        "4 w2: A=t글자 숫자 B=t00123",
        "5 w2: A=t이어 붙인 글자 B=t가나",
        "6 w2: A=t서식 글자 B=t굵은 보통",
        "7 w2: A=t줄바꿈 B=t첫 줄\n둘째 줄",
    };
    EXPECT_EQ(values, expected);
    EXPECT_TRUE(workbook.warnings().empty());
}

// ---- corners of the xlsx format ----

struct SheetCase {
    const char* what;
    std::string sheet_data;
    std::vector<std::string> shared_strings;
    Lines expected;
    std::string warning;  // a fragment of the one warning expected, or empty for none
};

void PrintTo(const SheetCase& c, std::ostream* out) { *out << c.what; }

class XlsxSheetCases : public ::testing::TestWithParam<SheetCase> {};

TEST_P(XlsxSheetCases, ReadAsExpected) {
    const SheetCase& c = GetParam();
    test::TempDir folder;
    const std::filesystem::path path = folder / "case.xlsx";
    test::write_xlsx(path, {{"시트", c.sheet_data}}, c.shared_strings);
    XlsxWorkbook workbook(path);
    EXPECT_EQ(dump_sheet(workbook, 0), c.expected) << c.what;
    if (c.warning.empty()) {
        EXPECT_TRUE(workbook.warnings().empty()) << c.what << ": " << workbook.warnings().front();
    } else {
        ASSERT_EQ(workbook.warnings().size(), 1u) << c.what;
        EXPECT_NE(workbook.warnings().front().find(c.warning), std::string::npos) << workbook.warnings().front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Format, XlsxSheetCases,
    ::testing::Values(
        SheetCase{"rows and cells without positions follow the previous ones",
                  R"(<row><c t="inlineStr"><is><t>a</t></is></c><c><v>2</v></c></row>)"
                  R"(<row><c r="C2"><v>3</v></c><c><v>4</v></c></row>)",
                  {},
                  {"0 w2: A=ta B=n2[2]", "1 w4: C=n3[3] D=n4[4]"},
                  ""},
        SheetCase{"sparse rows and cells keep the positions their references give",
                  R"(<row r="2"><c r="B2"><v>1</v></c></row><row r="7"><c r="C7" t="s"><v>0</v></c></row>)",
                  {"식"},
                  {"1 w2: B=n1[1]", "6 w3: C=t식"},
                  ""},
        SheetCase{"rich inline text joins its runs and leaves the phonetic guide out",
                  R"(<row r="1"><c r="A1" t="inlineStr"><is><r><rPr><b/></rPr><t>공 종</t></r>)"
                  R"(<r><t xml:space="preserve"> 명</t></r><rPh sb="0" eb="1"><t>こう</t></rPh></is></c></row>)",
                  {},
                  {"0 w1: A=t공 종 명"},
                  ""},
        SheetCase{"escaped characters are decoded",
                  R"(<row r="1"><c r="A1" t="str"><f>X</f><v>a_x000D_b_x005F_x0041_</v></c></row>)",
                  {},
                  {"0 w1: A=ta\rb_x0041_"},
                  ""},
        SheetCase{"a formula saved without a value is an empty cell that still counts in the width",
                  R"(<row r="1"><c r="A1"><v>1</v></c><c r="D1"><f>A1*2</f></c></row>)",
                  {},
                  {"0 w4: A=n1[1]"},
                  ""},
        SheetCase{"numbers keep the text the file writes; a number cell that is not a number stays text",
                  R"(<row r="1"><c r="A1"><v>+5</v></c><c r="B1"><v>1.5E+3</v></c><c r="C1"><v> 7 </v></c>)"
                  R"(<c r="D1" t="n"><v>abc</v></c><c r="E1"><v>1e999</v></c></row>)",
                  {},
                  {"0 w5: A=n5[5] B=n1500[1.5E+3] C=n7[7] D=tabc E=ninf[1e999]"},
                  ""},
        SheetCase{"truth values, errors and ISO dates",
                  R"(<row r="1"><c r="A1" t="b"><v>0</v></c><c r="B1" t="e"><v>#N/A</v></c>)"
                  R"(<c r="C1" t="d"><v>2024-03-31T00:00:00</v></c></row>)",
                  {},
                  {"0 w3: A=b0 B=e#N/A C=t2024-03-31T00:00:00"},
                  ""},
        SheetCase{"an empty row element still counts as a row",
                  R"(<row r="1"/><row r="2" spans="1:3"></row><row r="3"><c r="A3"><v>1</v></c></row>)",
                  {},
                  {"0 w0:", "1 w0:", "2 w1: A=n1[1]"},
                  ""},
        SheetCase{"a row number going backwards becomes the next row",
                  R"(<row r="5"><c r="A5"><v>1</v></c></row><row r="3"><c r="A3"><v>2</v></c></row>)",
                  {},
                  {"4 w1: A=n1[1]", "5 w1: A=n2[2]"},
                  "순서가 어긋난 행 번호 1개"},
        SheetCase{"a cell position going backwards becomes the next cell",
                  R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>2</v></c></row>)",
                  {},
                  {"0 w3: B=n1[1] C=n2[2]"},
                  "순서가 어긋난 셀 위치 1개"},
        SheetCase{"a shared string that does not exist leaves the cell empty",
                  R"(<row r="1"><c r="A1" t="s"><v>7</v></c><c r="B1" t="s"><v>0</v></c></row>)",
                  {"있음"},
                  {"0 w2: B=t있음"},
                  "없는 공유 문자열을 가리키는 셀 1개"},
        SheetCase{"a cell beyond the last column is left out",
                  R"(<row r="1"><c r="A1"><v>1</v></c><c r="XFE1"><v>2</v></c></row>)",
                  {},
                  {"0 w1: A=n1[1]"},
                  "마지막 열(XFD)을 넘는 셀 1개"},
        SheetCase{"a row beyond the last row ends the sheet",
                  R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048577"><c r="A1048577"><v>2</v></c></row>)",
                  {},
                  {"0 w1: A=n1[1]"},
                  "1048576행을 넘는 행은 읽지 않았습니다"},
        SheetCase{"malformed XML keeps what came before it, the row it broke included",
                  R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2"><)",
                  {},
                  {"0 w1: A=n1[1]", "1 w1:"},
                  "XML이 손상되어 2행 뒤로는 읽지 못했습니다"},
        SheetCase{"malformed XML at the start gives no rows",
                  R"(<row r="1"<c>)",
                  {},
                  {},
                  "XML이 손상되어 처음부터 읽지 못했습니다"}),
    [](const ::testing::TestParamInfo<SheetCase>& param) { return "case" + std::to_string(param.index); });

TEST(XlsxDamage, MalformedXmlPartWayKeepsTheRowsBeforeIt) {
    std::string rows;
    for (int row = 1; row <= 5000; ++row) {
        rows += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><v>" +
                std::to_string(row) + "</v></c></row>";
    }
    rows += "<row r=\"5001\"><c <<";
    test::TempDir folder;
    const std::filesystem::path path = folder / "malformed.xlsx";
    test::write_xlsx(path, {{"내역서", rows}});
    XlsxWorkbook workbook(path);
    std::vector<std::size_t> cells_seen;
    std::uint32_t expected_index = 0;
    bool in_order = true;
    workbook.read_sheet(0, [&](const SheetRow& row) {
        in_order = in_order && row.index == expected_index++;
        cells_seen.push_back(row.cells.size());
        if (!row.cells.empty()) {
            EXPECT_EQ(row.cells[0].number, static_cast<double>(row.index + 1));
        }
    });
    EXPECT_TRUE(in_order);
    // Every complete row, then the row being read when the damage was met, with what was complete
    // of it (here nothing).
    ASSERT_EQ(cells_seen.size(), 5001u);
    EXPECT_EQ(std::count(cells_seen.begin(), cells_seen.end(), 1u), 5000);
    EXPECT_EQ(cells_seen.back(), 0u);
    EXPECT_EQ(workbook.warnings(), Lines{"시트 '내역서'의 XML이 손상되어 5001행 뒤로는 읽지 못했습니다."});
}

TEST(XlsxRowHandler, WhatTheHandlerThrowsReachesTheCallerAndTheSheetCanBeReadAgain) {
    // Rows are handed over while the XML parser is still inside its own callbacks; what the
    // handler throws there must come out of read_sheet as it was thrown, without further rows.
    std::string rows;
    for (int row = 1; row <= 3000; ++row) {
        rows += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><v>" +
                std::to_string(row) + "</v></c></row>";
    }
    test::TempDir folder;
    const std::filesystem::path path = folder / "rows.xlsx";
    test::write_xlsx(path, {{"내역서", rows}});
    XlsxWorkbook workbook(path);
    std::uint32_t last_seen = 0;
    try {
        workbook.read_sheet(0, [&](const SheetRow& row) {
            last_seen = row.index;
            if (row.index == 1200) throw std::runtime_error("그만");
        });
        ADD_FAILURE() << "the handler's exception was lost";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "그만");
    }
    EXPECT_EQ(last_seen, 1200u);
    EXPECT_EQ(dump_sheet(workbook, 0).size(), 3000u);
    EXPECT_TRUE(workbook.warnings().empty());
}

TEST(XlsxPackage, ResolvesRelationshipTargets) {
    struct Case {
        const char* source;
        const char* target;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "../customXml/item1.xml", "customXml/item1.xml"},
        {"xl/workbook.xml", "./sheets/a%20b.xml", "xl/sheets/a b.xml"},
        {"xl/workbook.xml", "worksheets\\sheet2.xml", "xl/worksheets/sheet2.xml"},
        {"xl/workbook.xml", "../../outside.xml", std::nullopt},
        {"", "xl/workbook.xml", "xl/workbook.xml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolve_part_target(c.source, c.target), c.expected) << c.source << " + " << c.target;
    }
    EXPECT_EQ(relationships_part_of("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
    EXPECT_EQ(relationships_part_of(""), "_rels/.rels");
}

TEST(XlsxPackage, FindsTheWorkbookAndSheetsWhereTheRelationshipsPoint) {
    // Workbook part outside xl/, sheets listed in an order different from their part names.
    test::TempDir folder;
    const std::filesystem::path path = folder / "moved.xlsx";
    test::write_zip(
        path, {
                  {"_rels/.rels", test::relationships_xml({{"officeDocument", "/book/main.xml"}})},
                  {"book/main.xml", test::workbook_xml({"둘째", "첫째"})},
                  {"book/_rels/main.xml.rels",
                   test::relationships_xml({{"worksheet", "/data/b.xml"}, {"worksheet", "../data/a.xml"}})},
                  {"data/a.xml", test::sheet_xml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c></row>)")},
                  {"data/b.xml", test::sheet_xml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>b</t></is></c></row>)")},
              });
    XlsxWorkbook workbook(path);
    EXPECT_EQ(workbook.sheet_names(), (Lines{"둘째", "첫째"}));
    EXPECT_EQ(dump_sheet(workbook, 0), Lines{"0 w1: A=tb"});
    EXPECT_EQ(dump_sheet(workbook, 1), Lines{"0 w1: A=ta"});
}

// Attribute values come with their references decoded: a sheet named "자재&노무" is stored as
// name="자재&amp;노무" (libxml2's SAX interface, which this reader once used, handed it over as
// "자재&#38;노무").
TEST(XlsxPackage, SheetNamesComeWithTheirReferencesDecoded) {
    test::TempDir folder;
    const std::filesystem::path path = folder / "names.xlsx";
    test::write_xlsx(path, {{"자재&amp;노무", ""}, {"&lt;갑&gt; &#xAC00;", ""}});
    EXPECT_EQ(XlsxWorkbook(path).sheet_names(), (Lines{"자재&노무", "<갑> 가"}));
}

// A workbook of one sheet "내역서" whose sheet and shared-strings parts are stored as the bytes given,
// in whatever encoding they declare.
void write_sheet_and_strings_parts(const std::filesystem::path& path, const std::string& sheet_part,
                                   const std::string& strings_part) {
    test::write_zip(
        path, {
                  {"xl/workbook.xml", test::workbook_xml({"내역서"})},
                  {"xl/_rels/workbook.xml.rels", test::relationships_xml({{"worksheet", "worksheets/sheet1.xml"},
                                                                          {"sharedStrings", "sharedStrings.xml"}})},
                  {"xl/worksheets/sheet1.xml", sheet_part},
                  {"xl/sharedStrings.xml", strings_part},
              });
}

// The format lets a part be written in UTF-16 or name another encoding in its declaration; such a
// part reads as its UTF-8 twin does.
TEST(XlsxPackage, PartsInOtherEncodingsReadAsTheirUtf8Twins) {
    const std::string rows =
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>공사</t></is></c></row>)";
    std::string utf16 = "\xFF\xFE";  // little-endian, with its byte order mark
    for (const char32_t unit : std::u32string(U"<?xml version=\"1.0\" encoding=\"UTF-16\"?>")) {
        utf16 += static_cast<char>(unit);
        utf16 += '\0';
    }
    const std::string utf8_sheet = test::sheet_xml(rows).substr(test::sheet_xml(rows).find("?>") + 2);
    for (std::size_t i = 0; i < utf8_sheet.size();) {
        char32_t code_point = 0;
        i += decode_utf8_at(utf8_sheet, i, &code_point);
        utf16 += static_cast<char>(code_point & 0xFF);
        utf16 += static_cast<char>(code_point >> 8);
    }
    const std::string euc_kr_strings =
        "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>\xB0\xF8\xBB\xE7</t></si></sst>";  // "공사"
    test::TempDir folder;
    const std::filesystem::path path = folder / "encodings.xlsx";
    write_sheet_and_strings_parts(path, utf16, euc_kr_strings);
    XlsxWorkbook workbook(path);
    EXPECT_EQ(dump_sheet(workbook, 0), Lines{"0 w2: A=t공사 B=t공사"});
    EXPECT_TRUE(workbook.warnings().empty());
}

// An EUC-KR part far longer than the blocks it is converted in, with texts of odd byte lengths, so
// that two-byte characters fall across the blocks' ends: every text reads whole.
TEST(XlsxPackage, ALongEucKrPartReadsWholeAcrossItsBlocks) {
    constexpr int kStrings = 30000;
    std::string strings =
        "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (int i = 0; i < kStrings; ++i) strings += "<si><t>\xB0\xF8\xBB\xE7 " + std::to_string(i) + "</t></si>";
    strings += "</sst>";
    const std::string rows = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>12345</v></c>)"
                             R"(<c r="C1" t="s"><v>29999</v></c></row>)";
    test::TempDir folder;
    const std::filesystem::path path = folder / "long-euc-kr.xlsx";
    write_sheet_and_strings_parts(path, test::sheet_xml(rows), strings);
    XlsxWorkbook workbook(path);
    EXPECT_EQ(dump_sheet(workbook, 0), Lines{"0 w3: A=t공사 0 B=t공사 12345 C=t공사 29999"});
}

TEST(XlsxPackage, ASheetWithoutItsPartReadsEmptyWithAWarning) {
    test::TempDir folder;
    const std::filesystem::path path = folder / "missing.xlsx";
    test::write_zip(path,
                    {
                        {"xl/workbook.xml", test::workbook_xml({"내역서"})},
                        {"xl/_rels/workbook.xml.rels", test::relationships_xml({{"worksheet", "worksheets/gone.xml"}})},
                    });
    XlsxWorkbook workbook(path);
    EXPECT_TRUE(dump_sheet(workbook, 0).empty());
    EXPECT_TRUE(has_warning_containing(workbook, "시트 '내역서'의 데이터 부분을 찾을 수 없어"));
}

}  // namespace
}  // namespace semir

namespace semir {
namespace {

// ---- record types that LibreOffice does not write, in an Excel 5/95 workbook ----

std::string record(std::uint16_t type, const std::string& data) {
    std::string out;
    for (const std::uint32_t value : {static_cast<std::uint32_t>(type), static_cast<std::uint32_t>(data.size())}) {
        out.push_back(static_cast<char>(value & 0xFF));
        out.push_back(static_cast<char>(value >> 8));
    }
    return out + data;
}

std::string le16(std::uint32_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }
std::string le32(std::uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }
std::string le64(double value) {
    std::string out(8, '\0');
    std::memcpy(out.data(), &value, 8);
    return out;
}
std::string cell(std::uint32_t row, std::uint32_t column) { return le16(row) + le16(column) + le16(15); }
std::string text5(const std::string& bytes) { return le16(static_cast<std::uint32_t>(bytes.size())) + bytes; }

// The cell records of the Excel 95 sheet below, one entry per record, in the order stored.
std::vector<std::string> biff5_cells() {
    return {
        record(0x0204, cell(0, 0) + text5("\xb0\xf8\x20\xc1\xbe\x20\xb8\xed")),  // LABEL 공 종 명
        record(0x027E, cell(1, 0) + le32((1234u << 2) | 0x03)),                  // RK 12.34
        record(0x00BD, le16(1) + le16(1) + le16(15) + le32((7u << 2) | 0x02) + le16(15) + le32(0x3FF80000u) +
                           le16(2)),             // MULRK 7, 1.5
        record(0x0203, cell(1, 3) + le64(0.1)),  // NUMBER
        record(0x0006, cell(2, 0) + std::string("\x00\x00\x00\x00\x00\x00\xff\xff", 8) + le16(0) + le32(0) + le16(0)) +
            record(0x0207, text5("\xb0\xa1\xb3\xaa")),            // FORMULA with its STRING 가나
        record(0x0205, cell(2, 1) + std::string("\x01\x00", 2)),  // BOOLERR TRUE
        record(0x0205, cell(2, 2) + std::string("\x2a\x01", 2)),  // BOOLERR #N/A
    };
}

// A BIFF5 workbook stream in code page 949 with one sheet "내역서" holding `cells` after its DIMENSIONS
// record (3 rows, 4 columns unless given).
std::string biff5_workbook(const std::vector<std::string>& cells = biff5_cells(),
                           const std::string& dimensions = record(0x0200, le16(0) + le16(3) + le16(0) + le16(4))) {
    const std::string bof_globals = record(0x0809, le16(0x0500) + le16(0x0005) + le32(0));
    const std::string codepage = record(0x0042, le16(949));
    const std::string name = "\xb3\xbb\xbf\xaa\xbc\xad";  // 내역서
    const std::string boundsheet_size =
        record(0x0085, le32(0) + le16(0) + std::string(1, static_cast<char>(name.size())) + name);
    const std::size_t sheet_offset = bof_globals.size() + codepage.size() + boundsheet_size.size() + 4;  // + EOF
    const std::string boundsheet = record(0x0085, le32(static_cast<std::uint32_t>(sheet_offset)) + le16(0) +
                                                      std::string(1, static_cast<char>(name.size())) + name);
    std::string sheet = record(0x0809, le16(0x0500) + le16(0x0010) + le32(0)) + dimensions;
    for (const std::string& cell_record : cells) sheet += cell_record;
    sheet += record(0x000A, "");
    return bof_globals + codepage + boundsheet + record(0x000A, "") + sheet;
}

void write_compound_file(const std::filesystem::path& path, const std::string& stream_name, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << test::compound_file({{stream_name, bytes}});
}

TEST(LegacyRecords, Excel95WorkbookReadsItsCodePageTextsAndCompactNumbers) {
    test::TempDir folder;
    const std::filesystem::path path = folder / "excel95.xls";
    write_compound_file(path, "Book", biff5_workbook());
    XlsWorkbook workbook(path);
    EXPECT_EQ(workbook.sheet_names(), Lines{"내역서"});
    EXPECT_EQ(dump_sheet(workbook, 0), (Lines{
                                           "0 w4: A=t공 종 명",
                                           "1 w4: A=n12.34 B=n7 C=n1.5 D=n0.1",
                                           "2 w4: A=t가나 B=b1 C=e#N/A",
                                       }));
    EXPECT_TRUE(workbook.warnings().empty());
}

TEST(LegacyRecords, RowsAndWidthComeFromTheStoredCellsWhateverTheSizeRecordSaysAndInAnyOrder) {
    const Lines expected = {
        "0 w4: A=t공 종 명",
        "1 w4: A=n12.34 B=n7 C=n1.5 D=n0.1",
        "2 w4: A=t가나 B=b1 C=e#N/A",
    };
    std::vector<std::string> bottom_up = biff5_cells();
    std::reverse(bottom_up.begin(), bottom_up.end());
    std::vector<std::string> rewritten = biff5_cells();
    // The same position stored twice: the later record wins, also when rows come out of order.
    rewritten.insert(rewritten.begin(), record(0x0203, cell(2, 2) + le64(99.0)));
    rewritten.insert(rewritten.begin() + 1, record(0x0203, cell(1, 3) + le64(5.0)));
    std::vector<std::string> rewritten_in_order = biff5_cells();
    rewritten_in_order.insert(rewritten_in_order.begin(), record(0x0203, cell(0, 0) + le64(5.0)));
    struct Case {
        const char* what;
        std::vector<std::string> cells;
        std::string dimensions;
    };
    const Case cases[] = {
        // Formatted empty cells far out make the size record overstate the sheet.
        {"overstated size record", biff5_cells(), record(0x0200, le16(0) + le16(60000) + le16(0) + le16(200))},
        {"understated size record", biff5_cells(), record(0x0200, le16(0) + le16(1) + le16(0) + le16(1))},
        {"no size record", biff5_cells(), ""},
        {"rows stored bottom up", bottom_up, record(0x0200, le16(0) + le16(3) + le16(0) + le16(4))},
        {"positions stored twice, rows in order", rewritten_in_order, ""},
        {"positions stored twice, rows out of order", rewritten, ""},
    };
    for (const Case& c : cases) {
        test::TempDir folder;
        const std::filesystem::path path = folder / "excel95.xls";
        write_compound_file(path, "Book", biff5_workbook(c.cells, c.dimensions));
        XlsWorkbook workbook(path);
        EXPECT_EQ(dump_sheet(workbook, 0), expected) << c.what;
        EXPECT_TRUE(workbook.warnings().empty()) << c.what;
    }
}

// The bytes of a literal, zero bytes included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

// An Excel 97-2003 workbook stream with one sheet "S" whose first column holds the shared strings
// `strings` in order; `sst` is the shared-string table as stored: its record and its CONTINUE records.
std::string biff8_workbook(const std::string& sst, std::size_t strings) {
    const std::string bof_globals = record(0x0809, le16(0x0600) + le16(0x0005) + le32(0) + le32(0));
    const auto boundsheet = [](std::size_t offset) {
        return record(0x0085, le32(static_cast<std::uint32_t>(offset)) + le16(0) + bytes("\x01\x00S"));
    };
    const std::size_t sheet_offset = bof_globals.size() + boundsheet(0).size() + sst.size() + 4;  // + EOF
    std::string sheet = record(0x0809, le16(0x0600) + le16(0x0010) + le32(0) + le32(0));
    for (std::uint32_t i = 0; i < strings; ++i) sheet += record(0x00FD, cell(i, 0) + le32(i));  // LABELSST
    sheet += record(0x000A, "");
    return bof_globals + boundsheet(sheet_offset) + sst + record(0x000A, "") + sheet;
}

// Shared strings are UTF-16 or, "compressed", Latin-1, and a string may go on in the next CONTINUE
// record with a width of its own, even between the two halves of a surrogate pair.
TEST(LegacyRecords, SharedStringsReadAsUtf8WhereverTheirRecordsSplitThem) {
    const auto wide = [](std::initializer_list<std::uint32_t> units) {
        std::string out;
        for (const std::uint32_t unit : units) out += le16(unit);
        return out;
    };
    const std::string sst = record(0x00FC, le32(6) + le32(6) + le16(2) +
                                               bytes("\x00"
                                                     "A\xE9") +  // "Aé", Latin-1
                                               le16(2) +
                                               bytes("\x01") + wide({0xAC00, 0xB098}) +  // "가나"
                                               le16(4) +
                                               bytes("\x00"
                                                     "ab")) +                        // goes on in the next record...
                            record(0x003C, bytes("\x01") + wide({0xB2E4, 0xB77C}) +  // ...wide: "다라"
                                               le16(3) + bytes("\x01") + wide({'x', 0xD83D})) +  // a pair cut in two...
                            record(0x003C, bytes("\x01") + wide({0xDCC4}) +  // ...and joined again: "📄"
                                               le16(2) + bytes("\x01") + wide({0xD800, 'A'}) +  // a lone high surrogate
                                               le16(2) + bytes("\x01") + wide({'B', 0xDC00}));  // a lone low surrogate
    test::TempDir folder;
    const std::filesystem::path path = folder / "strings.xls";
    write_compound_file(path, "Workbook", biff8_workbook(sst, 6));
    XlsWorkbook workbook(path);
    EXPECT_EQ(dump_sheet(workbook, 0), (Lines{
                                           "0 w1: A=tA\u00e9",
                                           "1 w1: A=t가나",
                                           "2 w1: A=tab다라",
                                           "3 w1: A=tx\U0001F4C4",
                                           "4 w1: A=t\uFFFDA",
                                           "5 w1: A=tB\uFFFD",
                                       }));
    EXPECT_TRUE(workbook.warnings().empty());
}

TEST(LegacyRecords, AnEncryptedWorkbookIsRefused) {
    std::string stream = biff5_workbook();
    // FILEPASS right after the BOF of the globals.
    stream.insert(12, record(0x002F, std::string(6, '\0')));
    test::TempDir folder;
    const std::filesystem::path path = folder / "locked.xls";
    write_compound_file(path, "Book", stream);
    try {
        XlsWorkbook workbook(path);
        FAIL() << "an encrypted workbook was opened";
    } catch (const WorkbookError& error) {
        EXPECT_NE(std::string(error.what()).find("암호가 걸린 파일은 읽을 수 없습니다."), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace semir
