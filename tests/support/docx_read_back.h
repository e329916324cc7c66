#pragma once
// Reading back a written .docx for tests: the zip's entries, and the body of word/document.xml as
// paragraphs (style, alignment, runs with their formatting) and tables (style, look, cell texts).

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace semir::test {

struct ZipEntry {
    std::string name;
    std::string bytes;
};

// Every entry of the zip, in the order stored. Throws std::runtime_error when it is no zip.
std::vector<ZipEntry> read_zip_entries(const std::filesystem::path& file);

struct ReadRun {
    std::string text;  // <w:tab/> as "\t", <w:br/> as "\n"
    bool bold = false;
    bool italic = false;
    std::optional<int> size_half_points;
};

struct ReadParagraph {
    std::string style_id;   // empty when the paragraph names none (Normal)
    std::string alignment;  // w:jc, empty when not set
    std::vector<ReadRun> runs;
    [[nodiscard]] std::string text() const;
};

struct ReadTable {
    std::string style_id;
    bool first_row = false;
    bool first_column = false;
    std::vector<std::vector<std::string>> rows;  // the text of each cell
};

using ReadBlock = std::variant<ReadParagraph, ReadTable>;

// The body of word/document.xml. Throws std::runtime_error when the part is missing or malformed.
std::vector<ReadBlock> read_docx_body(const std::filesystem::path& file);
std::vector<ReadBlock> parse_document_xml(const std::string& xml);

// Only the paragraphs' texts, tables left out, in order.
std::vector<std::string> paragraph_texts(const std::vector<ReadBlock>& body);
// Only the tables, in order.
std::vector<ReadTable> tables(const std::vector<ReadBlock>& body);

}  // namespace semir::test
