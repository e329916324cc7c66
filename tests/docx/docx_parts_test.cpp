// Each part of the .docx package on its own: the exact XML it writes, and the text rules of the
// one emitter (escaping, characters XML cannot carry, tabs and line breaks).
#include "platform/documents/docx/docx_parts.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <functional>
#include <memory>
#include <string>

namespace semir::docx {
namespace {

// Every whole-part comparison below starts with this prefix. The line feed after it counts as much
// as the markup, and so does the one each expected part has after its closing root tag.
const std::string DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const std::string W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Each call gets its own emitter, so nothing written for one part can reach another. The writer
// passed in only writes; finish() is called here, and its return value is the complete text the
// tests compare.
std::string render(const std::function<void(XmlEmitter&)>& write) {
    XmlEmitter out;
    write(out);
    return out.finish();
}

// The lambda borrows the document by reference, which holds because render runs it before
// returning.
std::string document_xml(const Document& document) {
    return render([&](XmlEmitter& out) { write_document_part(out, document); });
}

// The two Default entries are not passed in: the writer adds them itself, ahead of the overrides,
// which follow in the order the caller gave. Comparing the whole string fixes that order along
// with the spelling of each content type.
TEST(DocxParts, ContentTypesDeclareDefaultsAndEveryOverride) {
    const std::string xml = render([](XmlEmitter& out) {
        write_content_types(out, {{"/word/document.xml", content_type::DOCUMENT},
                                  {"/docProps/core.xml", content_type::CORE_PROPERTIES}});
    });
    EXPECT_EQ(
        xml,
        DECLARATION +
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
            "officedocument.wordprocessingml.document.main+xml\"/>"
            "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-"
            "package.core-properties+xml\"/>"
            "</Types>\n");
}

// Ids and targets come out exactly as given and in list order. The writer does not number the
// relationships itself, so the caller has to keep the ids distinct.
TEST(DocxParts, RelationshipsListIdTypeAndTarget) {
    const std::string xml = render([](XmlEmitter& out) {
        write_relationships(out, {{"rId1", relationship_type::STYLES, "styles.xml"},
                                  {"rId2", relationship_type::SETTINGS, "settings.xml"}});
    });
    EXPECT_EQ(xml, DECLARATION +
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships/styles\" Target=\"styles.xml\"/>"
                       "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships/settings\" Target=\"settings.xml\"/>"
                       "</Relationships>\n");
}

// One creator fills both dc:creator and cp:lastModifiedBy, and one moment fills both created and
// modified. Double quotes are escaped even in element text, where XML would allow them bare.
TEST(DocxParts, CorePropertiesEscapeTheTitleAndStampW3cdtfDatesInUtc) {
    Properties properties;
    properties.title = "검토의견서 & <초안> \"1\"";
    properties.creator = "세미르";
    // Month, day, hour, minute and second all have a single digit, so the expected
    // 2024-03-05T09:07:03Z also proves the zero padding. A sys_days sum is already UTC, which is
    // why no zone shift shows in the output.
    const auto moment = std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{9} +
                        std::chrono::minutes{7} + std::chrono::seconds{3};
    const std::string xml = render([&](XmlEmitter& out) { write_core_properties(out, properties, moment); });
    EXPECT_EQ(xml, DECLARATION +
                       "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                       "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                       "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                       "<dc:title>검토의견서 &amp; &lt;초안&gt; &quot;1&quot;</dc:title>"
                       "<dc:creator>세미르</dc:creator><cp:lastModifiedBy>세미르</cp:lastModifiedBy>"
                       "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-03-05T09:07:03Z</dcterms:created>"
                       "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2024-03-05T09:07:03Z</dcterms:modified>"
                       "</cp:coreProperties>\n");
}

// A default Properties has neither title nor creator, and a zero sys_seconds is the Unix epoch, so
// the date is still written although the texts are not.
TEST(DocxParts, CorePropertiesLeaveOutAnEmptyTitleAndCreator) {
    const std::string xml = render([](XmlEmitter& out) { write_core_properties(out, {}, std::chrono::sys_seconds{}); });
    // The search text stops before the closing bracket so that an empty element such as
    // <dc:title/> would be caught as well.
    EXPECT_EQ(xml.find("<dc:title"), std::string::npos);
    EXPECT_EQ(xml.find("<dc:creator"), std::string::npos);
    EXPECT_NE(xml.find(">1970-01-01T00:00:00Z</dcterms:created>"), std::string::npos);
}

TEST(DocxParts, AppPropertiesNameTheApplication) {
    const std::string xml = render([](XmlEmitter& out) { write_app_properties(out, "세미르"); });
    EXPECT_EQ(xml,
              DECLARATION +
                  "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
                  "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
                  "<Application>세미르</Application><DocSecurity>0</DocSecurity></Properties>\n");
}

// One document holds a sample of each kind of block, and the whole part is compared, so the test
// also fixes the order: blocks in the order they were added, then the section properties as the
// last child of the body.
TEST(DocxParts, DocumentPartWritesHeadingRunsAlignmentAndTable) {
    Document document;
    document.add_paragraph("제목", STYLE_HEADING_1).alignment = Alignment::CENTER;
    // No size is set, so the run properties hold w:i alone. Bold being off is shown by leaving out
    // w:b, not by writing it with a false value.
    document.add_paragraph().runs.push_back(
        docx::Run{.text = "기울임", .bold = false, .italic = true, .size_half_points = {}});
    // The size is in half points, so 24 means 12 pt. It is written twice, as w:sz and as w:szCs,
    // because Word keeps a separate size for complex scripts.
    document.add_paragraph().runs.push_back(
        docx::Run{.text = "□ 굵게", .bold = true, .italic = false, .size_half_points = 24});
    // Two blanks in a row inside the text call for xml:space="preserve", or a reader may collapse
    // them. The single blank in "□ 굵게" above does not, and its w:t stays plain.
    document.add_paragraph("서명  (인)").alignment = Alignment::RIGHT;
    document.add_paragraph();
    // Column widths share the text width of the page: 11906 less the left and right margins of
    // 1440 each is 9026, and two columns get 4513 apiece.
    Table& table = document.add_table({{"항목", "금액"}, {"K", "3.95%"}});
    // This flag sets firstRow="1" and adds w:tblHeader to the first row and the keep settings to
    // its paragraphs. The first column is on without being set, so the look value is 04A0: 0400
    // for no vertical bands, 0080 for the first column, 0020 for the first row.
    table.header_row = true;

    // Used for the body row only. Its paragraphs carry no w:pPr, which shows that the keep
    // settings stay with the heading row.
    const std::string cell_open = "<w:tc><w:tcPr><w:tcW w:w=\"4513\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>";
    const std::string cell_close = "</w:t></w:r></w:p></w:tc>";
    // The heading row repeats on a following page and keeps with the row below it.
    const std::string kept_cell_open =
        "<w:tc><w:tcPr><w:tcW w:w=\"4513\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr>"
        "<w:keepNext/><w:keepLines/></w:pPr><w:r><w:t>";
    EXPECT_EQ(
        document_xml(document),
        DECLARATION + "<w:document xmlns:w=\"" + W_NS + "\"><w:body>" +
            "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:jc w:val=\"center\"/></w:pPr>"
            "<w:r><w:t>제목</w:t></w:r></w:p>"
            "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>기울임</w:t></w:r></w:p>"
            "<w:p><w:r><w:rPr><w:b/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr><w:t>□ 굵게</w:t></w:r></w:p>"
            "<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:t xml:space=\"preserve\">서명  (인)</w:t></w:r></w:p>"
            "<w:p/>"
            "<w:tbl><w:tblPr><w:tblStyle w:val=\"LightGrid-Accent1\"/><w:tblW w:w=\"5000\" w:type=\"pct\"/>"
            "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\" "
            "w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr>"
            "<w:tblGrid><w:gridCol w:w=\"4513\"/><w:gridCol w:w=\"4513\"/></w:tblGrid>"
            "<w:tr><w:trPr><w:cantSplit/><w:tblHeader/></w:trPr>" +
            kept_cell_open + "항목" + cell_close + kept_cell_open + "금액" + cell_close +
            "</w:tr>"
            "<w:tr><w:trPr><w:cantSplit/></w:trPr>" +
            cell_open + "K" + cell_close + cell_open + "3.95%" + cell_close +
            "</w:tr>"
            "</w:tbl>"
            "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1701\" w:right=\"1440\" "
            "w:bottom=\"1440\" w:left=\"1440\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>"
            "<w:cols w:space=\"425\"/><w:docGrid w:linePitch=\"360\"/></w:sectPr>"
            "</w:body></w:document>\n");
}

// Empty tables stand first and between two real ones, the two places where they could leave a
// trace: a stray separator at the start of the body, or a second one in the middle.
TEST(DocxParts, TablesArePaddedKeptApartAndLeftOutWhenEmpty) {
    Document document;
    document.add_table({});
    // The second row is one cell short of the first, so the grid has to take its two columns from
    // the widest row and fill the gap.
    Table& table = document.add_table({{"공사(용역)명", "-"}, {"직전조정기준일"}});
    table.first_column = false;
    document.add_table({});
    document.add_table({{"항목", "금액/비율"}});
    const std::string xml = document_xml(document);

    EXPECT_NE(xml.find("<w:body><w:tbl>"), std::string::npos) << "the empty table is not written";
    EXPECT_NE(xml.find("</w:tbl><w:p/><w:tbl>"), std::string::npos) << "touching tables would merge into one";
    // If the empty table in the middle counted as a block, it would bring a separator of its own
    // and two empty paragraphs would follow each other.
    EXPECT_EQ(xml.find("</w:tbl><w:p/><w:p/>"), std::string::npos);
    // With the first column switched off and the header row left at its default of off, only the
    // 0400 bit for no vertical bands remains of the look value.
    EXPECT_NE(xml.find("w:val=\"0400\" w:firstRow=\"0\" w:lastRow=\"0\" w:firstColumn=\"0\""), std::string::npos);
    EXPECT_NE(xml.find("<w:t>직전조정기준일</w:t></w:r></w:p></w:tc>"
                       "<w:tc><w:tcPr><w:tcW w:w=\"4513\" w:type=\"dxa\"/></w:tcPr><w:p/></w:tc></w:tr>"),
              std::string::npos)
        << "the missing cell is an empty one holding an empty paragraph";
}

// The name doubles as the test name suffix, so it must be unique and hold only letters, digits and
// underscores, as gtest demands. The input is a std::string rather than a C string so that it can
// carry a NUL byte.
struct RunTextCase {
    const char* name;
    std::string text;
    std::string run_content;  // what comes between <w:r> and </w:r>
};
// How ctest and a failure name the case (otherwise gtest prints the object's bytes).
void PrintTo(const RunTextCase& c, std::ostream* out) { *out << c.name; }

class DocxRunText : public testing::TestWithParam<RunTextCase> {};

// The run keeps its default formatting, so no w:rPr is expected. Searching with the paragraph and
// run tags around the content makes sure that nothing else was written inside the run.
TEST_P(DocxRunText, IsWrittenAsWordAndXmlRequire) {
    Document document;
    document.add_paragraph().runs.emplace_back().text = GetParam().text;
    const std::string xml = document_xml(document);
    EXPECT_NE(xml.find("<w:p><w:r>" + GetParam().run_content + "</w:r></w:p>"), std::string::npos) << xml;
}

// Tabs and breaks close the current w:t and open a new one within the same run. Each bad byte
// becomes one U+FFFD (EF BF BD): C0 AF gives two, and so do the two bytes left of a three-byte
// character. The literal is split after \xff because a hex escape swallows every hex digit that
// follows, here the b. The NUL case passes its length of 3, since the text would otherwise end at
// the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocxRunText,
    testing::Values(RunTextCase{"markup_is_escaped", "A & B <C> \"D\"", "<w:t>A &amp; B &lt;C&gt; &quot;D&quot;</w:t>"},
                    RunTextCase{"leading_blank_kept", " 앞", "<w:t xml:space=\"preserve\"> 앞</w:t>"},
                    RunTextCase{"trailing_blank_kept", "뒤 ", "<w:t xml:space=\"preserve\">뒤 </w:t>"},
                    RunTextCase{"tab_is_a_tab_stop", "a\tb", "<w:t>a</w:t><w:tab/><w:t>b</w:t>"},
                    RunTextCase{"line_feed_is_a_break", "줄1\n줄2", "<w:t>줄1</w:t><w:br/><w:t>줄2</w:t>"},
                    RunTextCase{"crlf_is_one_break", "a\r\nb", "<w:t>a</w:t><w:br/><w:t>b</w:t>"},
                    RunTextCase{"form_feed_from_a_pdf_dropped", "공사\x0c명\x01", "<w:t>공사명</w:t>"},
                    RunTextCase{"broken_utf8_replaced",
                                "a\xff"
                                "b\xc0\xaf",
                                "<w:t>a\xEF\xBF\xBD"
                                "b\xEF\xBF\xBD\xEF\xBF\xBD</w:t>"},
                    RunTextCase{"truncated_sequence_replaced", "끝\xEA\xB0", "<w:t>끝\xEF\xBF\xBD\xEF\xBF\xBD</w:t>"},
                    RunTextCase{"embedded_nul_dropped", std::string("a\0b", 3), "<w:t>ab</w:t>"}),
    [](const testing::TestParamInfo<RunTextCase>& case_info) { return case_info.param.name; });

// styles.xml is checked by what a reader needs from it rather than byte for byte.
class StylesPart : public testing::Test {
protected:
    // Runs before each test below: renders the part, parses it, then opens an XPath context on the
    // tree. The prefix w has to be registered, because XPath does not take prefixes from the
    // document; without it no w: expression could be evaluated.
    void SetUp() override {
        const std::string xml = render([](XmlEmitter& out) { write_styles(out); });
        document_.reset(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "styles.xml", nullptr, 0));
        // A fatal failure in SetUp makes gtest skip the test body, so no test queries a missing
        // tree.
        ASSERT_TRUE(document_) << "styles.xml is not well-formed";
        context_.reset(xmlXPathNewContext(document_.get()));
        xmlXPathRegisterNs(context_.get(), BAD_CAST "w", BAD_CAST W_NS.c_str());
    }

    // Returns the text of every node the expression selects; for an attribute that is its value.
    // Comparing the result with a one-element vector therefore checks the value and also that it
    // occurs exactly once.
    std::vector<std::string> values(const std::string& xpath) {
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
            xmlXPathEvalExpression(BAD_CAST xpath.c_str(), context_.get()), &xmlXPathFreeObject);
        std::vector<std::string> found;
        // An expression that fails, gives no node set or matches nothing ends here with an empty
        // list, so an expected value then shows up as a plain mismatch.
        if (!result || result->nodesetval == nullptr) return found;
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            // libxml hands back a fresh copy that the caller owns, so it is copied into the string
            // and then released with xmlFree.
            xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            found.emplace_back(reinterpret_cast<const char*>(text));
            xmlFree(text);
        }
        return found;
    }

    // The id goes into a quoted XPath literal unescaped, so it must not contain an apostrophe.
    std::string style(const std::string& id) { return "/w:styles/w:style[@w:styleId='" + id + "']"; }

    // Declared before the context on purpose of lifetime: members are destroyed in reverse order,
    // so the context, which points into this tree, is freed first.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document_{nullptr, &xmlFreeDoc};
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context_{nullptr, &xmlXPathFreeContext};
};

TEST_F(StylesPart, DefinesEachStyleUnderWordsBuiltInNameAndType) {
    struct Expected {
        std::string id, type, name;
    };
    for (const Expected& expected :
         {Expected{STYLE_NORMAL, "paragraph", "Normal"}, Expected{STYLE_HEADING_1, "paragraph", "heading 1"},
          Expected{STYLE_TABLE_NORMAL, "table", "Normal Table"},
          Expected{STYLE_LIGHT_GRID_ACCENT_1, "table", "Light Grid Accent 1"}}) {
        SCOPED_TRACE(expected.id);
        EXPECT_EQ(values(style(expected.id) + "/@w:type"), std::vector<std::string>{expected.type});
        EXPECT_EQ(values(style(expected.id) + "/w:name/@w:val"), std::vector<std::string>{expected.name});
    }
    // Exactly one default of each kind, and every basedOn names a style that is there.
    EXPECT_EQ(values("/w:styles/w:style[@w:type='paragraph' and @w:default='1']/@w:styleId"),
              std::vector<std::string>{STYLE_NORMAL});
    EXPECT_EQ(values("/w:styles/w:style[@w:type='table' and @w:default='1']/@w:styleId"),
              std::vector<std::string>{STYLE_TABLE_NORMAL});
    // A size of one fails both for a base that is not defined and for one defined twice.
    for (const std::string& base : values("//w:basedOn/@w:val")) EXPECT_EQ(values(style(base)).size(), 1u) << base;
}

// Outline levels count from zero in the file, so "0" is the top level that Word shows as level 1.
TEST_F(StylesPart, HeadingIsAnOutlineLevelOneBoldHeading) {
    EXPECT_EQ(values(style(STYLE_HEADING_1) + "/w:pPr/w:outlineLvl/@w:val"), std::vector<std::string>{"0"});
    EXPECT_EQ(values(style(STYLE_HEADING_1) + "/w:rPr/w:b").size(), 1u);
    EXPECT_EQ(values(style(STYLE_HEADING_1) + "/w:basedOn/@w:val"), std::vector<std::string>{STYLE_NORMAL});
}

// The six sides cover the outer frame and, through insideH and insideV, the lines between cells.
// The w:tblStylePr parts apply only where a table's w:tblLook turns them on, which ties this style
// to the firstRow and firstColumn flags written in the document part.
TEST_F(StylesPart, LightGridDrawsAnAccentGridWithABoldHeaderAndTintedBands) {
    const std::string grid = style(STYLE_LIGHT_GRID_ACCENT_1);
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        SCOPED_TRACE(side);
        const std::string border = grid + "/w:tblPr/w:tblBorders/w:" + side;
        EXPECT_EQ(values(border + "/@w:val"), std::vector<std::string>{"single"});
        EXPECT_EQ(values(border + "/@w:color"), std::vector<std::string>{"4F81BD"});
    }
    EXPECT_EQ(values(grid + "/w:tblStylePr[@w:type='firstRow']/w:rPr/w:b").size(), 1u);
    // Border sizes are in eighths of a point, so 18 draws a line of 2.25 pt under the header.
    EXPECT_EQ(values(grid + "/w:tblStylePr[@w:type='firstRow']/w:tcPr/w:tcBorders/w:bottom/@w:sz"),
              std::vector<std::string>{"18"});
    EXPECT_EQ(values(grid + "/w:tblStylePr[@w:type='firstCol']/w:rPr/w:b").size(), 1u);
    EXPECT_EQ(values(grid + "/w:tblStylePr[@w:type='band1Horz']/w:tcPr/w:shd/@w:fill"),
              std::vector<std::string>{"D3DFEE"});
    // Only the first of the two alternating bands is tinted; shading on the second would make the
    // rows look alike or clash.
    EXPECT_TRUE(values(grid + "/w:tblStylePr[@w:type='band2Horz']/w:tcPr/w:shd").empty());
}

}  // namespace
}  // namespace semir::docx
