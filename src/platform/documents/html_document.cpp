#include "platform/documents/html_document.h"

#include "platform/text/utf8_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace semir {
namespace {

void initialise_libxml_once() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

bool is_element_named(const xmlNode* node, std::string_view tag) {
    return node->type == XML_ELEMENT_NODE && node->name != nullptr &&
           std::string_view(reinterpret_cast<const char*>(node->name)) == tag;
}

// The node after `node` in document order within the subtree of `root`, or null. Iterative, so that
// a deeply nested page cannot exhaust the stack.
const xmlNode* next_in_subtree(const xmlNode* node, const xmlNode* root) {
    if (node->children != nullptr && node->type != XML_ENTITY_REF_NODE) return node->children;
    while (node != root) {
        if (node->next != nullptr) return node->next;
        node = node->parent;
        if (node == nullptr) return nullptr;
    }
    return nullptr;
}

template <typename Visit>
void for_each_below(const xmlNode* root, Visit visit) {
    if (root == nullptr) return;
    for (const xmlNode* node = next_in_subtree(root, root); node != nullptr; node = next_in_subtree(node, root)) {
        if (!visit(node)) return;
    }
}

}  // namespace

std::vector<HtmlElement> HtmlElement::descendants(std::string_view tag) const {
    std::vector<HtmlElement> found;
    for_each_below(node_, [&](const xmlNode* node) {
        if (is_element_named(node, tag)) found.emplace_back(node);
        return true;
    });
    return found;
}

bool HtmlElement::has_descendant(std::string_view tag) const {
    bool found = false;
    for_each_below(node_, [&](const xmlNode* node) {
        found = is_element_named(node, tag);
        return !found;
    });
    return found;
}

std::vector<std::string> HtmlElement::text_pieces() const {
    std::vector<std::string> pieces;
    for_each_below(node_, [&](const xmlNode* node) {
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content != nullptr) {
            pieces.emplace_back(reinterpret_cast<const char*>(node->content));
        }
        return true;
    });
    return pieces;
}

std::string HtmlElement::text() const {
    std::string all;
    for (const std::string& piece : text_pieces()) all += piece;
    return all;
}

void HtmlDocument::Free::operator()(_xmlDoc* document) const { xmlFreeDoc(document); }

HtmlDocument HtmlDocument::parse(std::string_view page_text) {
    initialise_libxml_once();
    // libxml2 would fall back to Latin-1 at the first byte that is not UTF-8; repair first so that the
    // page is read as UTF-8 throughout, and ignore any charset the page declares.
    const std::string text = repair_utf8(page_text);
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                        HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT;
    const int size = text.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
    htmlDocPtr document = htmlReadMemory(text.data(), size, nullptr, "UTF-8", options);
    return HtmlDocument(document);  // null for an empty page: it has no elements
}

std::vector<HtmlElement> HtmlDocument::elements(std::string_view tag) const {
    std::vector<HtmlElement> found;
    if (!document_) return found;
    const auto collect = [&](const xmlNode* node) {
        if (is_element_named(node, tag)) found.emplace_back(node);
        return true;
    };
    for (const xmlNode* top = document_->children; top != nullptr; top = top->next) {
        collect(top);
        for_each_below(top, collect);
    }
    return found;
}

}  // namespace semir
