#pragma once
// A web page read with libxml2's lenient HTML parser: broken markup is repaired the way browsers
// do, nothing is fetched from the network and no external entity is loaded. The text is taken as
// UTF-8 whatever the page declares; bytes that are not UTF-8 become U+FFFD.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace semir {

class HtmlElement {
public:
    explicit HtmlElement(const _xmlNode* node) : node_(node) {}

    // Elements named `tag` (lower case) below this one, at any depth, in document order.
    [[nodiscard]] std::vector<HtmlElement> descendants(std::string_view tag) const;
    [[nodiscard]] bool has_descendant(std::string_view tag) const;
    // The text pieces below this element, in document order, as the parser split them.
    [[nodiscard]] std::vector<std::string> text_pieces() const;
    // All text below this element, concatenated.
    [[nodiscard]] std::string text() const;

private:
    const _xmlNode* node_;
};

class HtmlDocument {
public:
    [[nodiscard]] static HtmlDocument parse(std::string_view page_text);

    // Elements named `tag` (lower case) anywhere in the page, in document order (an element comes
    // before the elements inside it).
    [[nodiscard]] std::vector<HtmlElement> elements(std::string_view tag) const;

private:
    struct Free {
        void operator()(_xmlDoc* document) const;
    };
    explicit HtmlDocument(_xmlDoc* document) : document_(document) {}
    std::unique_ptr<_xmlDoc, Free> document_;
};

}  // namespace semir
