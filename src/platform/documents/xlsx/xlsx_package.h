#pragma once
// The zip package beneath an .xlsx workbook: its parts, the relationships between them, and a
// streaming XML reader over one part.
//
// Every part is inflated and parsed as a stream, never held whole. A part that would inflate past
// the limit given to open_xml() is refused with WorkbookError: a few kilobytes of zip can expand to
// gigabytes (a zip bomb), and no bill of quantities comes near the limit.

#include "platform/documents/workbook_reader.h"
#include "platform/documents/xml_part_scanner.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_file;
struct _xmlParserCtxt;

namespace semir {

struct PackageRelationship {
    std::string id;
    std::string type;    // full relationship type URI
    std::string target;  // part name from the package root ("xl/worksheets/sheet1.xml"); empty if
                         // the target lies outside the package or cannot be resolved
};

// Resolves a relationship target against the part that holds the relationship: "/xl/a.xml" from the
// package root, "worksheets/sheet1.xml" and "../x.xml" from the source part's folder, %-escapes
// decoded. Gives nothing for a target that climbs out of the package.
[[nodiscard]] std::optional<std::string> resolve_part_target(std::string_view source_part, std::string_view target);

// The relationships part of `part`: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"; "" (the
// package itself) -> "_rels/.rels".
[[nodiscard]] std::string relationships_part_of(std::string_view part);

class XmlPartReader;

class XlsxPackage {
public:
    // Throws WorkbookError when the file is missing, unreadable or not a zip archive.
    explicit XlsxPackage(const std::filesystem::path& path);
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] bool has_part(std::string_view part_name) const;
    // Streams the part as XML. Throws WorkbookError when the part is missing, cannot be inflated
    // (encrypted, unknown method) or declares more than `max_inflated_bytes`.
    [[nodiscard]] std::unique_ptr<XmlPartReader> open_xml(std::string_view part_name,
                                                          std::uint64_t max_inflated_bytes) const;
    // The relationships of `source_part` (see relationships_part_of); none when the relationships
    // part is missing. `damaged` is set when it could not be read to the end.
    [[nodiscard]] std::vector<PackageRelationship> relationships(std::string_view source_part,
                                                                 std::uint64_t max_inflated_bytes, bool& damaged) const;

private:
    [[nodiscard]] std::optional<std::uint64_t> locate(std::string_view part_name) const;

    std::filesystem::path path_;
    ::zip* archive_ = nullptr;
};

// Reads one XML part as it inflates, a block at a time, calling the handler for each event as it
// is read. No tree is built and nothing is queued: names, texts and attributes reach the handler
// where they lie in the block, so memory stays at a block's worth of XML whatever the size of the
// part. Parts in UTF-8 (all that spreadsheet programs write) go through XmlPartScanner; a part in
// another encoding, which the format allows, through libxml2's SAX2 push parser, which converts it.
class XmlPartReader {
public:
    // Takes ownership of `file`, an entry opened for reading. `workbook_path` names the file in
    // failures.
    XmlPartReader(::zip_file* file, std::string part_name, std::uint64_t max_inflated_bytes,
                  std::filesystem::path workbook_path);
    ~XmlPartReader();
    XmlPartReader(const XmlPartReader&) = delete;
    XmlPartReader& operator=(const XmlPartReader&) = delete;

    // Reads the part into `handler` to its end, or until the handler stops it. False when the part
    // could not be read to its end: broken zip data or malformed XML (what came before it has been
    // handed over). Throws WorkbookError once the inflated bytes pass the limit, and passes on
    // whatever the handler throws. A part is read once.
    bool read_into(XmlPartHandler& handler);
    [[nodiscard]] const std::string& part_name() const { return part_name_; }

private:
    friend struct XmlPartEvents;
    // Inflates the next block of the part into `into`: its length (0 at the end of the part), or
    // nothing when the zip data is broken.
    std::optional<std::size_t> inflate(std::span<char> into);
    bool scan_utf8(XmlPartScanner& scanner, XmlPartHandler& handler);
    bool parse_with_libxml2(std::string_view first_block);

    std::filesystem::path workbook_path_;
    std::string part_name_;
    std::uint64_t max_inflated_bytes_;
    std::uint64_t inflated_bytes_ = 0;
    ::zip_file* file_ = nullptr;
    XmlPartHandler* handler_ = nullptr;
    // libxml2's parser for a part not in UTF-8, and the attributes of its current element.
    _xmlParserCtxt* parser_ = nullptr;
    std::vector<XmlAttribute> attributes_;
    // What a handler threw inside libxml2's callback: it cannot unwind through the C parser, so it
    // stops the parser and is thrown again once xmlParseChunk has returned.
    std::exception_ptr handler_failure_;
    bool handler_stopped_ = false;
    bool damaged_ = false;
};

}  // namespace semir
