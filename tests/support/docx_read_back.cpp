/*
 * Unpacks a .docx into memory with libzip, parses word/document.xml with libxml2 and walks the
 * direct children of w:body, turning each paragraph or table into a ReadBlock in document order.
 * The helpers in the unnamed namespace borrow nodes from the libxml tree but return copied
 * strings, so results stay valid after the tree is freed. Elements are matched by namespace and
 * direct parentage, so foreign elements and content inside wrapper elements are passed over.
 * Missing optional parts read as empty values, while a broken archive or document throws.
 */
#include "support/docx_read_back.h"

#include "platform/text/path_text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace semir::test {
namespace {

// Elements are compared by this URI and not by prefix, so a document that binds it to something
// other than "w" reads the same.
constexpr const char* W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Accepts null. The ns test must come before href is read, because an element without a namespace
// has a null ns.
bool is_w(const xmlNode* node, const char* local_name) {
    return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), W_NS) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), local_name) == 0;
}

// First matching direct child, or null. A null parent also gives null, so lookups can be chained:
// without w:pPr, asking for its pStyle simply finds nothing.
const xmlNode* child(const xmlNode* parent, const char* local_name) {
    for (const xmlNode* node = parent ? parent->children : nullptr; node != nullptr; node = node->next) {
        if (is_w(node, local_name)) return node;
    }
    return nullptr;
}

// A null node, an absent attribute and an empty value all come back as "". The attribute itself
// must be in the w namespace; a plain val is not found.
std::string w_attribute(const xmlNode* node, const char* name) {
    if (node == nullptr) return {};
    xmlChar* value = xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(name), reinterpret_cast<const xmlChar*>(W_NS));
    if (value == nullptr) return {};
    // libxml2 hands over an allocated string, so it is copied first and then released with
    // xmlFree.
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

std::string content(const xmlNode* node) {
    xmlChar* value = xmlNodeGetContent(node);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// <w:b/> and <w:b w:val="1"/> switch on; w:val="0" or "false" switches off.
bool toggle(const xmlNode* properties, const char* local_name) {
    const xmlNode* node = child(properties, local_name);
    if (node == nullptr) return false;
    // An absent element and an element without w:val differ in meaning, yet w_attribute returns ""
    // for both; the null test above keeps them apart.
    const std::string value = w_attribute(node, "val");
    return value.empty() || value == "1" || value == "true" || value == "on";
}

// Reports only formatting set on the run itself; bold that comes from a style is not resolved.
// Text, tabs and breaks are appended in document order, so "a", w:tab, "b" reads as "a\tb".
ReadRun read_run(const xmlNode* run_node) {
    ReadRun run;
    const xmlNode* properties = child(run_node, "rPr");
    run.bold = toggle(properties, "b");
    run.italic = toggle(properties, "i");
    // Stays unset without w:sz. The unit is half a point: a value of 24 means 12 points.
    if (const xmlNode* size = child(properties, "sz")) run.size_half_points = std::stoi(w_attribute(size, "val"));
    for (const xmlNode* node = run_node->children; node != nullptr; node = node->next) {
        if (is_w(node, "t")) run.text += content(node);
        if (is_w(node, "tab")) run.text += '\t';
        if (is_w(node, "br")) run.text += '\n';
    }
    return run;
}

// Takes runs that are direct children of the paragraph; a run wrapped in w:hyperlink, for
// instance, is not collected.
ReadParagraph read_paragraph(const xmlNode* paragraph_node) {
    ReadParagraph paragraph;
    const xmlNode* properties = child(paragraph_node, "pPr");
    paragraph.style_id = w_attribute(child(properties, "pStyle"), "val");
    paragraph.alignment = w_attribute(child(properties, "jc"), "val");
    for (const xmlNode* node = paragraph_node->children; node != nullptr; node = node->next) {
        if (is_w(node, "r")) paragraph.runs.push_back(read_run(node));
    }
    return paragraph;
}

// Joins the cell's paragraphs with newlines and skips nested tables. The separator needs text
// before it, so leading empty paragraphs vanish while later ones show: "", "a", "", "b" gives
// "a\n\nb".
std::string cell_text(const xmlNode* cell) {
    std::string text;
    for (const xmlNode* node = cell->children; node != nullptr; node = node->next) {
        if (!is_w(node, "p")) continue;
        if (!text.empty()) text += '\n';
        text += read_paragraph(node).text();
    }
    return text;
}

ReadTable read_table(const xmlNode* table_node) {
    ReadTable table;
    const xmlNode* properties = child(table_node, "tblPr");
    table.style_id = w_attribute(child(properties, "tblStyle"), "val");
    // The flags come from the separate firstRow and firstColumn attributes, and only "1" sets
    // them; a missing w:tblLook leaves both false.
    const xmlNode* look = child(properties, "tblLook");
    table.first_row = w_attribute(look, "firstRow") == "1";
    table.first_column = w_attribute(look, "firstColumn") == "1";
    for (const xmlNode* row = table_node->children; row != nullptr; row = row->next) {
        if (!is_w(row, "tr")) continue;
        // The row is added before its cells are read, so a row without cells still counts. There
        // is one entry per w:tc, whatever number of columns it spans.
        auto& cells = table.rows.emplace_back();
        for (const xmlNode* cell = row->children; cell != nullptr; cell = cell->next) {
            if (is_w(cell, "tc")) cells.push_back(cell_text(cell));
        }
    }
    return table;
}

}  // namespace

// Hides how the text is split into runs, so a comparison need not depend on it.
std::string ReadParagraph::text() const {
    std::string joined;
    for (const ReadRun& run : runs) joined += run.text;
    return joined;
}

std::vector<ZipEntry> read_zip_entries(const std::filesystem::path& file) {
    int error = 0;
    zip_t* archive = zip_open(semir::path_to_utf8(file).c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) throw std::runtime_error("not a zip: " + file.string());
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        // The buffer gets the uncompressed size up front, and zip_fread fills it in place.
        ZipEntry entry{stat.name, std::string(stat.size, '\0')};
        zip_file_t* member = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        // A member that cannot be opened counts as -1, so it fails the same size check as a short
        // read; an empty entry passes with 0 equal to 0.
        const zip_int64_t read = member ? zip_fread(member, entry.bytes.data(), stat.size) : -1;
        if (member) zip_fclose(member);
        if (read != static_cast<zip_int64_t>(stat.size)) {
            // The archive is a raw handle, so it must be released before throwing. Discarding
            // closes it without writing anything.
            zip_discard(archive);
            throw std::runtime_error("cannot read " + entry.name + " in " + file.string());
        }
        entries.push_back(std::move(entry));
    }
    zip_discard(archive);
    return entries;
}

std::vector<ReadBlock> parse_document_xml(const std::string& xml) {
    // The tree belongs to this pointer and is freed on each way out, exceptions included.
    // XML_PARSE_NONET keeps the parser from fetching anything over the network.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "document.xml", nullptr, XML_PARSE_NONET), &xmlFreeDoc);
    if (!document) throw std::runtime_error("word/document.xml is not well-formed XML");
    const xmlNode* root = xmlDocGetRootElement(document.get());
    const xmlNode* body = is_w(root, "document") ? child(root, "body") : nullptr;
    if (body == nullptr) throw std::runtime_error("word/document.xml has no w:document/w:body");
    std::vector<ReadBlock> blocks;
    // Other children of the body, such as w:sectPr, produce no block.
    for (const xmlNode* node = body->children; node != nullptr; node = node->next) {
        if (is_w(node, "p")) blocks.emplace_back(read_paragraph(node));
        if (is_w(node, "tbl")) blocks.emplace_back(read_table(node));
    }
    return blocks;
}

std::vector<ReadBlock> read_docx_body(const std::filesystem::path& file) {
    // The whole archive is unpacked before the search, so an unreadable entry elsewhere in it also
    // makes this throw.
    for (const ZipEntry& entry : read_zip_entries(file)) {
        if (entry.name == "word/document.xml") return parse_document_xml(entry.bytes);
    }
    throw std::runtime_error("no word/document.xml in " + file.string());
}

std::vector<std::string> paragraph_texts(const std::vector<ReadBlock>& body) {
    std::vector<std::string> texts;
    for (const ReadBlock& block : body) {
        if (const auto* paragraph = std::get_if<ReadParagraph>(&block)) texts.push_back(paragraph->text());
    }
    return texts;
}

// Returns copies, which stay usable after `body` is gone.
std::vector<ReadTable> tables(const std::vector<ReadBlock>& body) {
    std::vector<ReadTable> found;
    for (const ReadBlock& block : body) {
        if (const auto* table = std::get_if<ReadTable>(&block)) found.push_back(*table);
    }
    return found;
}

}  // namespace semir::test
