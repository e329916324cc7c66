// word/styles.xml: the document defaults and the styles our documents use. The styles carry Word's
// built-in names and ids ("heading 1" / Heading1, "Light Grid Accent 1" / LightGrid-Accent1), so that
// Word and LibreOffice recognise them as their own, and their look is spelled out here so that both
// show them the same way without a template.
#include "platform/documents/docx/docx_parts.h"

namespace semir::docx {
namespace {

constexpr const char* W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Body text of a Korean document: Malgun Gothic, 10 pt, a little space after each paragraph.
constexpr const char* BODY_FONT = "맑은 고딕";
constexpr const char* BODY_SIZE = "20";  // half points

// Accent 1 of Office's classic palette, and its light tint for banded rows.
constexpr const char* ACCENT_1 = "4F81BD";
constexpr const char* ACCENT_1_TINT = "D3DFEE";
constexpr const char* HEADING_COLOR = "365F91";

// One border line of a table or cell: width in eighths of a point.
void write_border(XmlEmitter& out, const char* side, const char* line = "single", const char* width = "8") {
    out.empty(side, {{"w:val", line}, {"w:sz", width}, {"w:space", "0"}, {"w:color", ACCENT_1}});
}

void write_no_border(XmlEmitter& out, const char* side) { out.empty(side, {{"w:val", "nil"}}); }

void write_outer_borders(XmlEmitter& out) {
    write_border(out, "w:top");
    write_border(out, "w:left");
    write_border(out, "w:bottom");
    write_border(out, "w:right");
}

void write_shading(XmlEmitter& out, const char* fill) {
    out.empty("w:shd", {{"w:val", "clear"}, {"w:color", "auto"}, {"w:fill", fill}});
}

void write_doc_defaults(XmlEmitter& out) {
    out.start("w:docDefaults");
    out.start("w:rPrDefault");
    out.start("w:rPr");
    out.empty("w:rFonts",
              {{"w:ascii", BODY_FONT}, {"w:eastAsia", BODY_FONT}, {"w:hAnsi", BODY_FONT}, {"w:cs", BODY_FONT}});
    out.empty("w:kern", {{"w:val", "2"}});
    out.empty("w:sz", {{"w:val", BODY_SIZE}});
    out.empty("w:szCs", {{"w:val", BODY_SIZE}});
    out.empty("w:lang", {{"w:val", "en-US"}, {"w:eastAsia", "ko-KR"}, {"w:bidi", "ar-SA"}});
    out.end();
    out.end();
    out.start("w:pPrDefault");
    out.start("w:pPr");
    out.empty("w:spacing", {{"w:after", "160"}, {"w:line", "259"}, {"w:lineRule", "auto"}});
    out.end();
    out.end();
    out.end();
}

void write_style_header(XmlEmitter& out, const char* type, const char* style_id, const char* name, bool is_default) {
    out.start("w:style", {{"w:type", type}});
    if (is_default) out.attribute("w:default", "1");
    out.attribute("w:styleId", style_id);
    out.empty("w:name", {{"w:val", name}});
}

void write_normal_style(XmlEmitter& out) {
    write_style_header(out, "paragraph", STYLE_NORMAL, "Normal", true);
    out.empty("w:qFormat");
    out.end();
}

void write_heading_1_style(XmlEmitter& out) {
    write_style_header(out, "paragraph", STYLE_HEADING_1, "heading 1", false);
    out.empty("w:basedOn", {{"w:val", STYLE_NORMAL}});
    out.empty("w:next", {{"w:val", STYLE_NORMAL}});
    out.empty("w:uiPriority", {{"w:val", "9"}});
    out.empty("w:qFormat");
    out.start("w:pPr");
    out.empty("w:keepNext");
    out.empty("w:keepLines");
    out.empty("w:spacing", {{"w:before", "480"}, {"w:after", "240"}});
    out.empty("w:outlineLvl", {{"w:val", "0"}});
    out.end();
    out.start("w:rPr");
    out.empty("w:b");
    out.empty("w:bCs");
    out.empty("w:color", {{"w:val", HEADING_COLOR}});
    out.empty("w:sz", {{"w:val", "32"}});
    out.empty("w:szCs", {{"w:val", "32"}});
    out.end();
    out.end();
}

void write_cell_margins(XmlEmitter& out) {
    out.start("w:tblCellMar");
    out.empty("w:top", {{"w:w", "0"}, {"w:type", "dxa"}});
    out.empty("w:left", {{"w:w", "108"}, {"w:type", "dxa"}});
    out.empty("w:bottom", {{"w:w", "0"}, {"w:type", "dxa"}});
    out.empty("w:right", {{"w:w", "108"}, {"w:type", "dxa"}});
    out.end();
}

void write_table_normal_style(XmlEmitter& out) {
    write_style_header(out, "table", STYLE_TABLE_NORMAL, "Normal Table", true);
    out.empty("w:uiPriority", {{"w:val", "99"}});
    out.empty("w:semiHidden");
    out.empty("w:unhideWhenUsed");
    out.start("w:tblPr");
    out.empty("w:tblInd", {{"w:w", "0"}, {"w:type", "dxa"}});
    write_cell_margins(out);
    out.end();
    out.end();
}

// Conditional formatting of one part of a table (first row, banded rows, ...).
void start_table_style_part(XmlEmitter& out, const char* part) { out.start("w:tblStylePr", {{"w:type", part}}); }

void write_bold(XmlEmitter& out) {
    out.start("w:rPr");
    out.empty("w:b");
    out.empty("w:bCs");
    out.end();
}

// Header row: bold, a heavy rule beneath it.
void write_light_grid_first_row(XmlEmitter& out) {
    start_table_style_part(out, "firstRow");
    out.start("w:pPr");
    out.empty("w:spacing", {{"w:before", "0"}, {"w:after", "0"}, {"w:line", "240"}, {"w:lineRule", "auto"}});
    out.end();
    write_bold(out);
    out.empty("w:tblPr");
    out.start("w:tcPr");
    out.start("w:tcBorders");
    write_border(out, "w:top");
    write_border(out, "w:left");
    write_border(out, "w:bottom", "single", "18");
    write_border(out, "w:right");
    write_no_border(out, "w:insideH");
    write_border(out, "w:insideV");
    out.end();
    out.end();
    out.end();
}

// Total row: bold, a double rule above it.
void write_light_grid_last_row(XmlEmitter& out) {
    start_table_style_part(out, "lastRow");
    out.start("w:pPr");
    out.empty("w:spacing", {{"w:before", "0"}, {"w:after", "0"}, {"w:line", "240"}, {"w:lineRule", "auto"}});
    out.end();
    write_bold(out);
    out.empty("w:tblPr");
    out.start("w:tcPr");
    out.start("w:tcBorders");
    write_border(out, "w:top", "double", "6");
    write_border(out, "w:left");
    write_border(out, "w:bottom");
    write_border(out, "w:right");
    write_no_border(out, "w:insideH");
    write_border(out, "w:insideV");
    out.end();
    out.end();
    out.end();
}

void write_light_grid_first_column(XmlEmitter& out) {
    start_table_style_part(out, "firstCol");
    write_bold(out);
    out.end();
}

void write_light_grid_last_column(XmlEmitter& out) {
    start_table_style_part(out, "lastCol");
    write_bold(out);
    out.start("w:tcPr");
    out.start("w:tcBorders");
    write_outer_borders(out);
    out.end();
    out.end();
    out.end();
}

// Odd banded rows and columns are tinted with the accent colour; even ones stay white.
void write_light_grid_band(XmlEmitter& out, const char* part, bool tinted) {
    start_table_style_part(out, part);
    out.empty("w:tblPr");
    out.start("w:tcPr");
    out.start("w:tcBorders");
    write_outer_borders(out);
    write_border(out, "w:insideV");
    out.end();
    if (tinted) write_shading(out, ACCENT_1_TINT);
    out.end();
    out.end();
}

// A grid of thin accent-blue rules around and between all cells, a bold header row and first
// column, every other row tinted.
void write_light_grid_accent_1_style(XmlEmitter& out) {
    write_style_header(out, "table", STYLE_LIGHT_GRID_ACCENT_1, "Light Grid Accent 1", false);
    out.empty("w:basedOn", {{"w:val", STYLE_TABLE_NORMAL}});
    out.empty("w:uiPriority", {{"w:val", "62"}});
    out.start("w:pPr");
    out.empty("w:spacing", {{"w:after", "0"}, {"w:line", "240"}, {"w:lineRule", "auto"}});
    out.end();
    out.start("w:tblPr");
    out.empty("w:tblStyleRowBandSize", {{"w:val", "1"}});
    out.empty("w:tblStyleColBandSize", {{"w:val", "1"}});
    out.empty("w:tblInd", {{"w:w", "0"}, {"w:type", "dxa"}});
    out.start("w:tblBorders");
    write_outer_borders(out);
    write_border(out, "w:insideH");
    write_border(out, "w:insideV");
    out.end();
    write_cell_margins(out);
    out.end();
    write_light_grid_first_row(out);
    write_light_grid_last_row(out);
    write_light_grid_first_column(out);
    write_light_grid_last_column(out);
    write_light_grid_band(out, "band1Vert", true);
    write_light_grid_band(out, "band1Horz", true);
    write_light_grid_band(out, "band2Horz", false);
    out.end();
}

}  // namespace

void write_styles(XmlEmitter& out) {
    out.start("w:styles", {{"xmlns:w", W_NS}});
    write_doc_defaults(out);
    write_normal_style(out);
    write_heading_1_style(out);
    write_table_normal_style(out);
    write_light_grid_accent_1_style(out);
    out.end();
}

}  // namespace semir::docx
