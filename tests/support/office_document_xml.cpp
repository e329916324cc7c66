/*
 * Loads text and XML that another program exported, so that tests can compare plain strings. The
 * XML side parses the file once in the constructor and keeps the tree and one XPath context in a
 * shared state object until destruction. Queries build on one another: the style lookup calls the
 * single-value query, which calls the multi-value query, the only one that touches libxml2. A
 * failed parse or a malformed expression throws, while an expression that matches nothing gives an
 * empty result.
 */
#include "support/office_document_xml.h"

#include "platform/text/path_text.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace semir::test {

std::vector<std::string> read_text_lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    // The mark would otherwise stick to the first line and break comparisons with it.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // Binary mode keeps carriage returns, so CRLF files need this; "a\r\n\r\nb\n" gives "a",
        // "" and "b", with no extra line after the last newline.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

struct FlatOdf::State {
    xmlDocPtr document = nullptr;
    xmlXPathContextPtr context = nullptr;
    ~State() {
        // The context points into the document, so it goes first.
        if (context != nullptr) xmlXPathFreeContext(context);
        if (document != nullptr) xmlFreeDoc(document);
    }
};

FlatOdf::FlatOdf(const std::filesystem::path& file) : state_(std::make_unique<State>()) {
    state_->document = xmlReadFile(semir::path_to_utf8(file).c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    // Throwing here leaks nothing, because state_ is already constructed and its destructor runs.
    if (state_->document == nullptr) throw std::runtime_error("not well-formed XML: " + file.string());
    state_->context = xmlXPathNewContext(state_->document);
    // XPath resolves prefixes through this table, not through the file's own declarations, so
    // queries match by URI whatever prefixes the file uses.
    const std::pair<const char*, const char*> prefixes[] = {
        {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
        {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
        {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
        {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
        {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
        {"draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
        {"chart", "urn:oasis:names:tc:opendocument:xmlns:chart:1.0"}};
    for (const auto& [prefix, uri] : prefixes) {
        xmlXPathRegisterNs(state_->context, reinterpret_cast<const xmlChar*>(prefix),
                           reinterpret_cast<const xmlChar*>(uri));
    }
}

// Defaulted here because unique_ptr needs the complete State to delete it.
FlatOdf::~FlatOdf() = default;

std::vector<std::string> FlatOdf::values(const std::string& xpath) const {
    xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), state_->context);
    if (result == nullptr) throw std::runtime_error("bad XPath: " + xpath);
    std::vector<std::string> found;
    // Stays null for expressions that yield no node set, such as count(), which therefore return
    // an empty list.
    if (result->nodesetval != nullptr) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            found.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
        }
    }
    xmlXPathFreeObject(result);
    return found;
}

std::string FlatOdf::value(const std::string& xpath) const {
    const std::vector<std::string> found = values(xpath);
    // Several matches count as no value, just like none.
    return found.size() == 1 ? found.front() : std::string();
}

std::string FlatOdf::style_property(const std::string& style_name, const std::string& kind,
                                    const std::string& property) const {
    std::string name = style_name;
    // If "P1" lacks the property and names "Standard" as its parent, the second pass queries
    // "Standard". A style without a parent empties the name and ends the search; the limit of ten
    // stops a cycle of parents.
    for (int depth = 0; depth < 10 && !name.empty(); ++depth) {
        const std::string style = "//style:style[@style:name='" + name + "']";
        std::string found = value(style + "/" + kind + "/@" + property);
        if (!found.empty()) return found;
        name = value(style + "/@style:parent-style-name");
    }
    return {};
}

}  // namespace semir::test
