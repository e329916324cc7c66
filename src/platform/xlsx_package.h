#pragma once
// The zip package beneath an .xlsx workbook: its parts, the relationships between them, and a
// streaming XML reader over one part.
//
// Every part is inflated and parsed as a stream, never held whole. A part that would inflate past
// the limit given to open_xml() is refused with WorkbookError: a few kilobytes of zip can expand to
// gigabytes (a zip bomb), and no bill of quantities comes near the limit.

#include "platform/workbook_reader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_file;
struct _xmlParserCtxt;

namespace semir {

// "엑셀 파일을 읽을 수 없습니다: {path} — {reason}"
[[nodiscard]] std::string workbook_failure(const std::filesystem::path& path, std::string_view reason);

struct PackageRelationship {
    std::string id;
    std::string type;    // full relationship type URI
    std::string target;  // part name from the package root ("xl/worksheets/sheet1.xml"); empty if
                         // the target lies outside the package or cannot be resolved
};

// Resolves a relationship target against the part that holds the relationship: "/xl/a.xml" from the
// package root, "worksheets/sheet1.xml" and "../x.xml" from the source part's folder, %-escapes
// decoded. Gives nothing for a target that climbs out of the package.
[[nodiscard]] std::optional<std::string> resolve_part_target(std::string_view source_part,
                                                             std::string_view target);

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
                                                                 std::uint64_t max_inflated_bytes,
                                                                 bool& damaged) const;

private:
    [[nodiscard]] std::optional<std::uint64_t> locate(std::string_view part_name) const;

    std::filesystem::path path_;
    ::zip* archive_ = nullptr;
};

// Pull reader over one XML part: libxml2's push parser is fed the inflating zip stream a block at a
// time and its SAX2 events are handed out one by one. No tree is built, so memory stays at a block's
// worth of events whatever the size of the part. Element names are compared by local name, so any
// namespace prefix is accepted. An empty element (<x/>) gives an element and an end_element event.
class XmlPartReader {
public:
    enum class NodeType { element, end_element, text };

    // Takes ownership of `file`, an entry opened for reading. `workbook_path` names the file in
    // failures.
    XmlPartReader(::zip_file* file, std::string part_name, std::uint64_t max_inflated_bytes,
                  std::filesystem::path workbook_path);
    ~XmlPartReader();
    XmlPartReader(const XmlPartReader&) = delete;
    XmlPartReader& operator=(const XmlPartReader&) = delete;

    // Moves to the next event. False at the end of the part or when it is damaged (see damaged()).
    // Throws WorkbookError once the inflated bytes pass the limit.
    bool read();
    [[nodiscard]] NodeType node_type() const { return current().type; }
    // Local name of the element (element and end_element events).
    [[nodiscard]] std::string_view name() const { return current().name; }
    // Character data (text, white space and CDATA); one run of text may come in several events.
    [[nodiscard]] std::string_view text() const { return current().text; }
    // Attribute of the current element by local name; `namespaced` asks for one with a namespace
    // (r:id) rather than one without (name).
    [[nodiscard]] std::optional<std::string> attribute(std::string_view local_name, bool namespaced = false) const;
    // The same without a copy, valid until the next read().
    [[nodiscard]] std::optional<std::string_view> attribute_view(std::string_view local_name,
                                                                 bool namespaced = false) const;
    // Keeps only the attributes with these local names (others read as absent). A worksheet's rows
    // carry half a dozen layout attributes that the sheet reader never asks for; not copying them
    // out of every event is a good part of its time. Empty (the default): every attribute.
    void keep_only_attributes(std::vector<std::string> local_names) { kept_attributes_ = std::move(local_names); }
    // The part could not be read to its end: broken zip data or malformed XML.
    [[nodiscard]] bool damaged() const { return damaged_; }
    [[nodiscard]] const std::string& part_name() const { return part_name_; }

    // An attribute's local name and value, as places in its event's `attribute_text`.
    struct Attribute {
        std::uint32_t name_at = 0;
        std::uint32_t name_size = 0;
        std::uint32_t value_at = 0;
        std::uint32_t value_size = 0;
        bool namespaced = false;
    };
    struct Event {
        NodeType type = NodeType::text;
        // Points into the parser's name dictionary, which lives as long as the parser: no copy.
        std::string_view name;
        std::string text;
        std::string attribute_text;  // every attribute's name and value, one after another
        std::vector<Attribute> attributes;
        std::size_t attribute_count = 0;  // the first attribute_count of `attributes` are this event's
    };

private:
    friend struct XmlPartEvents;
    [[nodiscard]] const Event& current() const { return events_[position_ - 1]; }
    Event& next_event();
    // Feeds the parser the next block of the part; false once the part has ended.
    bool feed();

    std::filesystem::path workbook_path_;
    std::string part_name_;
    std::uint64_t max_inflated_bytes_;
    std::uint64_t inflated_bytes_ = 0;
    ::zip_file* file_ = nullptr;
    _xmlParserCtxt* parser_ = nullptr;
    std::vector<std::string> kept_attributes_;
    std::vector<Event> events_;  // reused from block to block; the first event_count_ are pending
    std::size_t event_count_ = 0;
    std::size_t position_ = 0;
    bool damaged_ = false;
    bool input_ended_ = false;
};

}  // namespace semir
