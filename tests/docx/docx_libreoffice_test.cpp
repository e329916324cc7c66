// LibreOffice, a real word processor, opens what the .docx writer produces and shows the styles,
// formatting and tables as intended.
#include "platform/documents/docx/docx_package.h"

#include "support/libreoffice.h"
#include "support/office_document_xml.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace semir::docx {
namespace {

// Saves one sample document, has LibreOffice convert it and checks what LibreOffice understood.
// SetUp builds the document afresh for each test in a temporary folder, and TearDown deletes that
// folder along with the converted files. One test reads a plain text export for content and order;
// the others query a flat ODF export with XPath, going from a paragraph or cell to its style name
// and from there to the style's properties. The expected texts, row counts and table numbers all
// follow from the document in SetUp, so the two must change together.
class DocxInLibreOffice : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and
        // pattern holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "semir-docx-lo-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;

        Document document;
        document.add_paragraph("검토의견서", STYLE_HEADING_1).alignment = Alignment::CENTER;
        document.add_paragraph().runs.push_back(
            docx::Run{.text = "※ 초안", .bold = false, .italic = true, .size_half_points = {}});
        document.add_paragraph().runs.push_back(
            docx::Run{.text = "□ 검토기준", .bold = true, .italic = false, .size_half_points = 24});
        document.add_table(
            {{"공사(용역)명", "시험 공사"}, {"원계약금액", "1,000,000원"}, {"조정기준일", "2024-03-15"}});
        // This paragraph stands between the two tables and keeps them from touching; the grid test
        // relies on finding exactly two.
        document.add_paragraph("5. 검토");
        document.add_table({{"항목", "금액/비율"}, {"조정율(K)", "3.95%"}}).header_row = true;
        document.add_paragraph();
        document.add_paragraph("책임건설사업관리기술인  (성명)  (인)").alignment = Alignment::RIGHT;
        docx_ = folder_ / "sample.docx";
        save_docx(document, docx_);
    }
    void TearDown() override {
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
    std::filesystem::path docx_;
};

TEST_F(DocxInLibreOffice, ShowsEveryParagraphAndCellInOrder) {
    const auto text = test::convert_with_libreoffice(docx_, "txt", folder_ / "txt");
    // The export gives one line per paragraph, with table cells row by row, left to right. The
    // single "" is the empty paragraph added after the second table.
    EXPECT_EQ(test::read_text_lines(text),
              (std::vector<std::string>{"검토의견서", "※ 초안", "□ 검토기준", "공사(용역)명", "시험 공사", "원계약금액",
                                        "1,000,000원", "조정기준일", "2024-03-15", "5. 검토", "항목", "금액/비율",
                                        "조정율(K)", "3.95%", "", "책임건설사업관리기술인  (성명)  (인)"}));
}

TEST_F(DocxInLibreOffice, RecognisesTheStylesAndFormatting) {
    const test::FlatOdf odf(test::convert_with_libreoffice(docx_, "fodt", folder_ / "fodt"));
    const std::string body = "/office:document/office:body/office:text";

    // The title is a level-1 heading in LibreOffice's own "Heading 1", centred.
    EXPECT_EQ(odf.value(body + "/text:h[@text:outline-level='1']"), "검토의견서");
    // The paragraph names a style that carries only its own changes, here the centring; the
    // heading itself is found through the parent style. ODF style names encode a space as _20_,
    // hence Heading_20_1.
    const std::string title_style = odf.value(body + "/text:h/@text:style-name");
    EXPECT_EQ(odf.style_property(title_style, "style:paragraph-properties", "fo:text-align"), "center");
    EXPECT_EQ(odf.value("//style:style[@style:name='" + title_style + "']/@style:parent-style-name"), "Heading_20_1");
    EXPECT_EQ(odf.value("//style:style[@style:name='Heading_20_1']/@style:display-name"), "Heading 1");

    const auto span_style = [&](const std::string& text) {
        return odf.value(body + "/text:p/text:span[.='" + text + "']/@text:style-name");
    };
    EXPECT_EQ(odf.style_property(span_style("※ 초안"), "style:text-properties", "fo:font-style"), "italic");
    EXPECT_EQ(odf.style_property(span_style("□ 검토기준"), "style:text-properties", "fo:font-weight"), "bold");
    // The run was given 24 half-points, which is 12pt.
    EXPECT_EQ(odf.style_property(span_style("□ 검토기준"), "style:text-properties", "fo:font-size"), "12pt");

    // ODF writes the second of two adjoining spaces as an element instead of a character, so the
    // full text would not match by equality; the opening words are enough to find the paragraph.
    const std::string signature_style = odf.value(body + "/text:p[starts-with(., '책임건설')]/@text:style-name");
    EXPECT_EQ(odf.style_property(signature_style, "style:paragraph-properties", "fo:text-align"), "end");
}

TEST_F(DocxInLibreOffice, DrawsTheLightGridWithItsHeaderRowAndLabelColumn) {
    const test::FlatOdf odf(test::convert_with_libreoffice(docx_, "fodt", folder_ / "fodt"));
    const std::string tables = "/office:document/office:body/office:text/table:table";
    ASSERT_EQ(odf.values(tables).size(), 2u) << "the two tables stay apart";

    // Rows in document order: a heading row repeated on every page sits in table:table-header-rows.
    const auto cell_style = [&](int table, int row, int column) {
        // The parentheses make the row number count over the whole table. Without them it would
        // count within each parent element, and the header row and the first body row of table 2
        // would both be row 1.
        return odf.value("(" + tables + "[" + std::to_string(table) + "]//table:table-row)[" + std::to_string(row) +
                         "]/table:table-cell[" + std::to_string(column) + "]/@table:style-name");
    };
    const auto cell_paragraph_style = [&](int table, int row, int column) {
        return odf.value("(" + tables + "[" + std::to_string(table) + "]//table:table-row)[" + std::to_string(row) +
                         "]/table:table-cell[" + std::to_string(column) + "]/text:p/@text:style-name");
    };
    const auto borders = [&](const std::string& style) {
        const std::string all = odf.style_property(style, "style:table-cell-properties", "fo:border");
        // When the sides differ, as in a header cell with its heavier bottom rule, ODF lists each
        // side separately and fo:border is absent; the left side then stands for the ordinary
        // rule.
        return all.empty() ? odf.style_property(style, "style:table-cell-properties", "fo:border-left") : all;
    };

    // Every cell of both tables is ruled in the accent blue.
    for (int table : {1, 2}) {
        // Table 1 has three rows and table 2 has two, as built in SetUp.
        for (int row = 1; row <= (table == 1 ? 3 : 2); ++row) {
            for (int column : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "table " << table << " row " << row << " column " << column);
                EXPECT_EQ(borders(cell_style(table, row, column)), "1pt solid #4f81bd");
            }
        }
    }
    // Labels in the first column are bold, values are not.
    EXPECT_EQ(odf.style_property(cell_paragraph_style(1, 2, 1), "style:text-properties", "fo:font-weight"), "bold");
    EXPECT_EQ(odf.style_property(cell_paragraph_style(1, 2, 2), "style:text-properties", "fo:font-weight"), "");
    // Odd rows are tinted when the first row is no header; the header row is set off by a heavy rule.
    EXPECT_EQ(odf.style_property(cell_style(1, 1, 2), "style:table-cell-properties", "fo:background-color"), "#d3dfee");
    EXPECT_EQ(odf.style_property(cell_style(1, 2, 2), "style:table-cell-properties", "fo:background-color"), "");
    EXPECT_EQ(odf.style_property(cell_style(2, 1, 2), "style:table-cell-properties", "fo:border-bottom"),
              "2.25pt solid #4f81bd");
    // Column 2 holds values, so bold here can only come from the header row and not from the label
    // column.
    EXPECT_EQ(odf.style_property(cell_paragraph_style(2, 1, 2), "style:text-properties", "fo:font-weight"), "bold");
}

}  // namespace
}  // namespace semir::docx
