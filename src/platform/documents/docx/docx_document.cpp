/*
 * Appends paragraphs and tables to a document's body and returns the stored block for further
 * changes.
 */
#include "platform/documents/docx/docx_document.h"

#include <utility>

namespace semir::docx {

Paragraph& Document::add_paragraph(std::string text, std::string style_id) {
    Paragraph paragraph;
    paragraph.style_id = std::move(style_id);
    if (!text.empty()) paragraph.runs.emplace_back().text = std::move(text);
    // The reference points into the body vector, so adding another block may reallocate it and
    // leave the reference dangling.
    return std::get<Paragraph>(body.emplace_back(std::move(paragraph)));
}

Table& Document::add_table(std::vector<std::vector<std::string>> rows, std::string style_id) {
    Table table;
    table.style_id = std::move(style_id);
    table.rows = std::move(rows);
    return std::get<Table>(body.emplace_back(std::move(table)));
}

}  // namespace semir::docx
