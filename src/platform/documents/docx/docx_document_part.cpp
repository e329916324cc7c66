// word/document.xml: the body of paragraphs and tables, and the page it is laid out on.
#include "platform/documents/docx/docx_parts.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <variant>

namespace semir::docx {
namespace {

// A4 portrait, measured in twentieths of a point (twips).
constexpr int PAGE_WIDTH = 11906;
constexpr int PAGE_HEIGHT = 16838;

// Table width as a fiftieth of a percent: 5000 is the whole text width.
constexpr const char* FULL_WIDTH_PCT = "5000";

const char* alignment_value(Alignment alignment) {
    switch (alignment) {
        case Alignment::LEFT: return "left";
        case Alignment::CENTER: return "center";
        case Alignment::RIGHT: return "right";
        case Alignment::JUSTIFIED: return "both";
        case Alignment::INHERITED: break;
    }
    return "";
}

// Word drops leading and trailing blanks of a text element unless told to keep them; runs of
// blanks inside are kept by xml:space="preserve" as well.
bool needs_preserved_space(std::string_view text) {
    return !text.empty() && (text.front() == ' ' || text.back() == ' ' || text.find("  ") != std::string_view::npos);
}

void write_text(XmlEmitter& out, std::string_view text) {
    if (text.empty()) return;
    if (needs_preserved_space(text)) {
        out.text_element("w:t", text, {{"xml:space", "preserve"}});
    } else {
        out.text_element("w:t", text);
    }
}

void write_run_properties(XmlEmitter& out, const Run& run) {
    if (!run.bold && !run.italic && !run.size_half_points) return;
    out.start("w:rPr");
    if (run.bold) out.empty("w:b");
    if (run.italic) out.empty("w:i");
    if (run.size_half_points) {
        const std::string size = std::to_string(*run.size_half_points);
        out.empty("w:sz", {{"w:val", size}});
        out.empty("w:szCs", {{"w:val", size}});
    }
    out.end();
}

// The run's text, with tabs as <w:tab/> and line breaks as <w:br/>.
void write_run_content(XmlEmitter& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') continue;
        write_text(out, text.substr(start, i - start));
        if (i < text.size()) {
            if (text[i] == '\t') {
                out.empty("w:tab");
            } else if (text[i] == '\n' || i + 1 == text.size() || text[i + 1] != '\n') {
                out.empty("w:br");  // "\r\n" is one break, written at its "\n"
            }
        }
        start = i + 1;
    }
}

void write_run(XmlEmitter& out, const Run& run) {
    out.start("w:r");
    write_run_properties(out, run);
    write_run_content(out, run.text);
    out.end();
}

void write_paragraph_properties(XmlEmitter& out, const Paragraph& paragraph) {
    const bool styled = !paragraph.style_id.empty() && paragraph.style_id != STYLE_NORMAL;
    if (!styled && paragraph.alignment == Alignment::INHERITED && !paragraph.keep_with_next) return;
    out.start("w:pPr");
    if (styled) out.empty("w:pStyle", {{"w:val", paragraph.style_id}});
    if (paragraph.keep_with_next) {
        out.empty("w:keepNext");
        out.empty("w:keepLines");
    }
    if (paragraph.alignment != Alignment::INHERITED)
        out.empty("w:jc", {{"w:val", alignment_value(paragraph.alignment)}});
    out.end();
}

void write_paragraph(XmlEmitter& out, const Paragraph& paragraph) {
    out.start("w:p");
    write_paragraph_properties(out, paragraph);
    for (const Run& run : paragraph.runs) write_run(out, run);
    out.end();
}

// Which conditional formats of the table style apply (first row, first column, banded rows);
// w:val carries the same flags as the bit mask older Word versions read.
void write_table_look(XmlEmitter& out, const Table& table) {
    unsigned mask = 0x0400;  // no banded columns
    if (table.header_row) mask |= 0x0020;
    if (table.first_column) mask |= 0x0080;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", mask);
    out.empty("w:tblLook", {{"w:val", hex},
                            {"w:firstRow", table.header_row ? "1" : "0"},
                            {"w:lastRow", "0"},
                            {"w:firstColumn", table.first_column ? "1" : "0"},
                            {"w:lastColumn", "0"},
                            {"w:noHBand", "0"},
                            {"w:noVBand", "1"}});
}

void write_table_properties(XmlEmitter& out, const Table& table) {
    out.start("w:tblPr");
    out.empty("w:tblStyle", {{"w:val", table.style_id}});
    out.empty("w:tblW", {{"w:w", FULL_WIDTH_PCT}, {"w:type", "pct"}});
    write_table_look(out, table);
    out.end();
}

void write_table_grid(XmlEmitter& out, std::size_t columns, const std::string& column_width) {
    out.start("w:tblGrid");
    for (std::size_t c = 0; c < columns; ++c) out.empty("w:gridCol", {{"w:w", column_width}});
    out.end();
}

// Every cell holds one paragraph, as Word requires, even when it is empty.
void write_table_cell(XmlEmitter& out, const std::string& text, const std::string& column_width, bool keep_with_next) {
    out.start("w:tc");
    out.start("w:tcPr");
    out.empty("w:tcW", {{"w:w", column_width}, {"w:type", "dxa"}});
    out.end();
    Paragraph paragraph;
    paragraph.keep_with_next = keep_with_next;
    if (!text.empty()) paragraph.runs.emplace_back().text = text;
    write_paragraph(out, paragraph);
    out.end();
}

// A row is never split across pages; a heading row is repeated on the next page; a row that keeps
// with the next one is printed on the same page as it.
struct RowLayout {
    bool heading = false;
    bool keep_with_next = false;
};

void write_table_row(XmlEmitter& out, const std::vector<std::string>& cells, std::size_t columns,
                     const std::string& column_width, RowLayout layout) {
    static const std::string no_text;
    out.start("w:tr");
    out.start("w:trPr");
    out.empty("w:cantSplit");
    if (layout.heading) out.empty("w:tblHeader");
    out.end();
    for (std::size_t c = 0; c < columns; ++c) {
        write_table_cell(out, c < cells.size() ? cells[c] : no_text, column_width, layout.keep_with_next);
    }
    out.end();
}

std::size_t column_count(const Table& table) {
    std::size_t columns = 0;
    for (const auto& row : table.rows) columns = std::max(columns, row.size());
    return columns;
}

void write_table(XmlEmitter& out, const Table& table, int text_width) {
    const std::size_t columns = column_count(table);
    const std::string column_width = std::to_string(text_width / static_cast<int>(columns));
    out.start("w:tbl");
    write_table_properties(out, table);
    write_table_grid(out, columns, column_width);
    // Every row but the last keeps with the next: the table's rows stay on one page, so that a
    // heading row never stands alone at the foot of a page.
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        write_table_row(out, table.rows[r], columns, column_width,
                        {.heading = r == 0 && table.header_row, .keep_with_next = r + 1 < table.rows.size()});
    }
    out.end();
}

void write_section_properties(XmlEmitter& out, const PageLayout& page) {
    out.start("w:sectPr");
    if (page.page_numbers) out.empty("w:footerReference", {{"w:type", "default"}, {"r:id", FOOTER_RELATIONSHIP_ID}});
    out.empty("w:pgSz", {{"w:w", std::to_string(PAGE_WIDTH)}, {"w:h", std::to_string(PAGE_HEIGHT)}});
    out.empty("w:pgMar", {{"w:top", std::to_string(page.margin_top)},
                          {"w:right", std::to_string(page.margin_right)},
                          {"w:bottom", std::to_string(page.margin_bottom)},
                          {"w:left", std::to_string(page.margin_left)},
                          {"w:header", std::to_string(page.header_distance)},
                          {"w:footer", std::to_string(page.footer_distance)},
                          {"w:gutter", "0"}});
    out.empty("w:cols", {{"w:space", "425"}});
    out.empty("w:docGrid", {{"w:linePitch", "360"}});
    out.end();
}

void write_body(XmlEmitter& out, const Document& document) {
    out.start("w:body");
    bool after_table = false;
    for (const Block& block : document.body) {
        if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            write_paragraph(out, *paragraph);
            after_table = false;
        } else if (const Table& table = std::get<Table>(block); column_count(table) > 0) {
            // Word and LibreOffice join two tables that touch into one; an empty paragraph keeps
            // them apart, as Word itself does.
            if (after_table) write_paragraph(out, Paragraph{});
            write_table(out, table, PAGE_WIDTH - document.page.margin_left - document.page.margin_right);
            after_table = true;
        }
        // A table without cells is left out: Word rejects one, and it has nothing to show.
    }
    write_section_properties(out, document.page);
    out.end();
}

}  // namespace

void write_document_part(XmlEmitter& out, const Document& document) {
    if (document.page.page_numbers) {
        out.start("w:document", {{"xmlns:w", WORDPROCESSING_NS}, {"xmlns:r", OFFICE_RELATIONSHIPS_NS}});
    } else {
        out.start("w:document", {{"xmlns:w", WORDPROCESSING_NS}});
    }
    write_body(out, document);
    out.end();
}

}  // namespace semir::docx
