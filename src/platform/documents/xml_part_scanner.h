#pragma once
// Reading the XML of a zip package part (an .xlsx sheet, its shared strings, its relationships) as a
// stream of events: elements with their attributes, their ends, and text.
//
// XmlPartScanner is the reader for parts in UTF-8, which is what every spreadsheet program writes.
// A sheet of fifty thousand rows is a million and a half elements, and a general-purpose parser
// spent more time on them than everything else the bill of quantities needs; this scanner does only
// what a package part uses. It still refuses what is not well-formed XML, so that damage ends a part
// where it starts: tags that do not nest, a second root, unknown entities, bytes that are not UTF-8
// or not XML characters, and any document type declaration (a package part has none, and entity
// expansion is how a few bytes become gigabytes). It never builds a tree: memory is one block of
// input plus the longest single tag or run of text, each bounded below, and the names of the open
// elements, whose depth is bounded too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace semir {

// One attribute as read: its local name (after any prefix), its value with entities decoded, and
// whether it has a namespace prefix (r:id) or not (name). Namespace declarations are not attributes.
struct XmlAttribute {
    std::string_view local_name;
    std::string_view value;
    bool namespaced = false;
};

// One element's attributes, valid only during the XmlPartHandler::on_element call that hands them over.
class XmlAttributes {
public:
    explicit XmlAttributes(std::span<const XmlAttribute> attributes) : attributes_(attributes) {}
    // The value of the attribute with this local name; `namespaced` asks for one with a namespace
    // (r:id) rather than one without (name).
    [[nodiscard]] std::optional<std::string_view> find(std::string_view local_name, bool namespaced = false) const;
    [[nodiscard]] auto begin() const { return attributes_.begin(); }
    [[nodiscard]] auto end() const { return attributes_.end(); }

private:
    std::span<const XmlAttribute> attributes_;
};

// What an XML part is read into. Element names are local names, so any namespace prefix is
// accepted; an empty element (<x/>) gives on_element and then on_end_element.
class XmlPartHandler {
public:
    virtual ~XmlPartHandler() = default;
    // False stops the reading here; the part then counts as read to its end, not as damaged.
    virtual bool on_element(std::string_view name, const XmlAttributes& attributes) = 0;
    virtual void on_end_element(std::string_view /*name*/) {}
    // Character data inside the root element (text, white space and CDATA), entities decoded and
    // line ends as "\n"; one run of text may come in several pieces.
    virtual void on_text(std::string_view /*text*/) {}
};

// Whether a part that begins with `head` (its first block) is UTF-8 XML: no UTF-16 byte order mark
// or layout, and an XML declaration that names no other encoding.
[[nodiscard]] bool is_utf8_xml(std::string_view head);

class XmlPartScanner {
public:
    enum class Outcome {
        more,      // everything complete so far has been handed over; give it more input
        finished,  // the input ended after a complete, well-formed document
        stopped,   // the handler asked to stop
        damaged,   // not well-formed XML (or cut short): what came before has been handed over
    };

    // Room for at least `bytes` more input after what is held; commit() says how much was written.
    [[nodiscard]] std::span<char> room(std::size_t bytes);
    void commit(std::size_t bytes);
    // Input held and not yet handed over.
    [[nodiscard]] std::size_t held() const { return end_ - begin_; }
    // Hands `handler` the events of the markup and text held, up to the last complete one; `last`
    // when no more input follows. Passes on whatever the handler throws.
    [[nodiscard]] Outcome scan(XmlPartHandler& handler, bool last);

    // A single tag or run of text longer than this is taken as damage rather than held. A run of text
    // counts whole, however many pieces it is handed over in: a cell's text is at most 32,767
    // characters in any spreadsheet program.
    static constexpr std::size_t MAX_TOKEN_BYTES = 16 * 1024 * 1024;
    // Elements nested deeper than this are taken as damage. A sheet nests six deep, a drawing part
    // some twenty; a reader that keeps something per open element (every handler may) stays small.
    static constexpr std::size_t MAX_DEPTH = 256;

private:
    enum class Step { done, need_more, stopped, damaged };

    Step markup(const char*& at, const char* end, bool last, XmlPartHandler& handler);
    Step start_tag(const char*& at, const char* end, XmlPartHandler& handler);
    Step end_tag(const char*& at, const char* end, XmlPartHandler& handler);
    bool text(const char* begin, const char* end, bool cdata, XmlPartHandler& handler);

    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // first byte not yet scanned
    std::size_t end_ = 0;    // end of the input held
    bool at_document_start_ = true;
    bool root_seen_ = false;
    std::string open_names_;              // qualified names of the open elements, one after another
    std::vector<std::size_t> open_ends_;  // where each of them ends in open_names_
    std::vector<XmlAttribute> attributes_;
    std::string decoded_;             // decoded text and attribute values of the current event
    std::size_t text_run_bytes_ = 0;  // input bytes of the run of text under way, since the last tag
};

}  // namespace semir
