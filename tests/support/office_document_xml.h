#pragma once
// Reading what LibreOffice made of a document: its flat OpenDocument export (.fodt), queried with
// XPath, and its plain-text export split into lines.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace semir::test {

// The lines of a text file as LibreOffice's "txt" export writes them (UTF-8, byte-order mark
// removed, no line ends).
std::vector<std::string> read_text_lines(const std::filesystem::path& file);

// A flat OpenDocument file with the usual prefixes registered (office, style, text, table, fo, draw,
// chart).
class FlatOdf {
public:
    explicit FlatOdf(const std::filesystem::path& file);
    ~FlatOdf();
    FlatOdf(const FlatOdf&) = delete;
    FlatOdf& operator=(const FlatOdf&) = delete;

    // Text content of every node the expression selects, in document order.
    [[nodiscard]] std::vector<std::string> values(const std::string& xpath) const;
    // The one value the expression selects, or empty.
    [[nodiscard]] std::string value(const std::string& xpath) const;
    // A property of a named style, looked up through its parents: `kind` is e.g.
    // "style:text-properties", `property` e.g. "fo:font-weight".
    [[nodiscard]] std::string style_property(const std::string& style_name, const std::string& kind,
                                             const std::string& property) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace semir::test
