/*
 * Opens a zip archive through libzip, finds entries in it by name, and pulls XML out of an entry
 * node by node through libxml2's text reader. A package object owns the archive handle, and
 * open_xml() passes each entry it opens to a reader object, which closes it. Control runs from
 * read() into libxml2, which calls back into read_callback() for inflated bytes, and that callback
 * records damage or excess size in flags that read() checks afterwards. relationships() combines
 * the two halves: it streams a relationships part and turns its targets into part names with
 * resolve_part_target(). The package has to stay alive while its readers are still reading.
 */
#include "platform/xlsx_package.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace semir {
namespace {

// Parser options: no network, no DTD loading, no entity substitution, silent. A package part never
// carries a DTD; one that does is treated as damage (see read()).
constexpr int kXmlOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// libxml2 reports through this; the reader's own status (damaged_) is what we use.
void ignore_xml_error(void*, xmlErrorPtr) {}

// Whole mebibytes, rounded down: 268435456 gives "256MB", and a limit under 1048576 would show as
// "0MB".
std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + "MB"; }

// Gives -1 for a character that is not a hex digit, which percent_decoded() uses to tell a real
// escape from a plain percent sign.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes bytes, not characters, so a UTF-8 letter written as several escapes comes out whole.
// "a%20b" becomes "a b", while a malformed or cut-off escape such as "%zz" or a final "%4" is
// copied as it stands.
std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_digit(text[i + 1]);
            const int low = hex_digit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                // Skips the two digits; the loop's own increment then passes the percent sign.
                i += 2;
                continue;
            }
        }
        // A literal backslash counts as a folder separator, but one written as %5C was handled
        // above and stays a backslash.
        out.push_back(text[i] == '\\' ? '/' : text[i]);
    }
    return out;
}

}  // namespace

std::string workbook_failure(const std::filesystem::path& path, std::string_view reason) {
    return "엑셀 파일을 읽을 수 없습니다: " + path.string() + " — " + std::string(reason);
}

// Keeps a stack of folder names: the source folder is pushed first unless the target starts with a
// slash, then each target segment pushes or pops. From "xl/worksheets/sheet1.xml", "../x.xml"
// starts with [xl, worksheets], pops to [xl] and gives "xl/x.xml". Decoding comes before
// splitting, so an escaped slash or dot acts like a literal one.
std::optional<std::string> resolve_part_target(std::string_view source_part, std::string_view target) {
    const std::string decoded = percent_decoded(target);
    std::vector<std::string> segments;
    std::string_view rest = decoded;
    if (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    } else {
        // Relative to the folder of the source part.
        const std::size_t slash = source_part.rfind('/');
        std::string_view folder = slash == std::string_view::npos ? std::string_view{} : source_part.substr(0, slash);
        while (!folder.empty()) {
            const std::size_t next = folder.find('/');
            segments.emplace_back(folder.substr(0, next));
            if (next == std::string_view::npos) break;
            folder.remove_prefix(next + 1);
        }
    }
    while (true) {
        const std::size_t next = rest.find('/');
        const std::string_view segment = rest.substr(0, next);
        if (segment == "..") {
            // Popping an empty stack would be undefined, and here it means the target climbs above
            // the package root.
            if (segments.empty()) return std::nullopt;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.emplace_back(segment);
        }
        if (next == std::string_view::npos) break;
        rest.remove_prefix(next + 1);
    }
    // A target such as "/" or "." names no part at all.
    if (segments.empty()) return std::nullopt;
    std::string joined;
    for (const std::string& segment : segments) {
        if (!joined.empty()) joined += '/';
        joined += segment;
    }
    return joined;
}

std::string relationships_part_of(std::string_view part) {
    const std::size_t slash = part.rfind('/');
    if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
    return std::string(part.substr(0, slash)) + "/_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

// ---- package ----

XlsxPackage::XlsxPackage(const std::filesystem::path& path) : path_(path) {
    int error_code = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error_code);
    if (archive_ == nullptr) {
        switch (error_code) {
            case ZIP_ER_NOENT:
            case ZIP_ER_OPEN:
            case ZIP_ER_READ:
                throw WorkbookError(workbook_failure(path, "파일이 없거나 읽을 수 없습니다."));
            case ZIP_ER_MEMORY:
                throw WorkbookError(workbook_failure(path, "메모리가 부족합니다."));
            default:
                throw WorkbookError(workbook_failure(path, "xlsx(zip) 형식이 아니거나 파일이 손상되었습니다."));
        }
    }
}

XlsxPackage::~XlsxPackage() {
    // Discarding closes the archive without writing anything back.
    if (archive_ != nullptr) zip_discard(archive_);
}

// Ignores letter case, so "XL/Workbook.xml" finds "xl/workbook.xml". The copy supplies the
// terminating zero that libzip needs and a string_view may lack.
std::optional<std::uint64_t> XlsxPackage::locate(std::string_view part_name) const {
    const std::string name(part_name);
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

bool XlsxPackage::has_part(std::string_view part_name) const { return locate(part_name).has_value(); }

std::unique_ptr<XmlPartReader> XlsxPackage::open_xml(std::string_view part_name,
                                                     std::uint64_t max_inflated_bytes) const {
    const std::optional<std::uint64_t> index = locate(part_name);
    if (!index) throw WorkbookError(workbook_failure(path_, "'" + std::string(part_name) + "' 부분이 없습니다."));
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size declared in the zip directory allows an early refusal before anything is inflated.
    // It may be absent or wrong, so read_callback() also counts the bytes that really arrive. A
    // part of exactly the limit is accepted.
    if (zip_stat_index(archive_, *index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0 &&
        stat.size > max_inflated_bytes) {
        throw WorkbookError(workbook_failure(path_, "압축을 풀면 " + megabytes(max_inflated_bytes) + "를 넘는 부분('" +
                                                        std::string(part_name) + "')이 있어 읽지 않았습니다."));
    }
    zip_file_t* file = zip_fopen_index(archive_, *index, 0);
    if (file == nullptr) {
        throw WorkbookError(workbook_failure(path_, "'" + std::string(part_name) +
                                                        "' 부분의 압축을 풀 수 없습니다 (암호화되었거나 손상됨)."));
    }
    return std::make_unique<XmlPartReader>(file, std::string(part_name), max_inflated_bytes, path_);
}

// Sets `damaged` to true on trouble but never clears it, so a caller can pass one flag through
// several calls and must initialise it. Entries read before the damage are still returned.
std::vector<PackageRelationship> XlsxPackage::relationships(std::string_view source_part,
                                                            std::uint64_t max_inflated_bytes,
                                                            bool& damaged) const {
    std::vector<PackageRelationship> result;
    const std::string rels_part = relationships_part_of(source_part);
    if (!has_part(rels_part)) return result;
    std::unique_ptr<XmlPartReader> xml;
    try {
        xml = open_xml(rels_part, max_inflated_bytes);
    } catch (const WorkbookError&) {
        damaged = true;
        return result;
    }
    while (xml->read()) {
        if (xml->node_type() != XmlPartReader::NodeType::element || xml->name() != "Relationship") continue;
        PackageRelationship relationship;
        relationship.id = xml->attribute("Id").value_or("");
        relationship.type = xml->attribute("Type").value_or("");
        const bool external = xml->attribute("TargetMode").value_or("") == "External";
        const std::string target = xml->attribute("Target").value_or("");
        // External targets are left empty because they are not part names, but the entry is kept,
        // so its id and type can still be found.
        if (!external && !target.empty()) {
            relationship.target = resolve_part_target(source_part, target).value_or("");
        }
        result.push_back(std::move(relationship));
    }
    if (xml->damaged()) damaged = true;
    return result;
}

// ---- XML over one part ----

XmlPartReader::XmlPartReader(zip_file_t* file, std::string part_name, std::uint64_t max_inflated_bytes,
                             std::filesystem::path workbook_path)
    : workbook_path_(std::move(workbook_path)),
      part_name_(std::move(part_name)),
      max_inflated_bytes_(max_inflated_bytes),
      file_(file) {
    // The members are already initialised here, which matters because libxml2 receives `this` as
    // the callback context and may ask for bytes straight away. That pointer also means the object
    // must stay at one address.
    xmlInitParser();
    // xmlReaderForIO calls the close callback itself when it fails, so it gets none; the zip entry is
    // closed by our destructor in every case.
    reader_ = xmlReaderForIO(&XmlPartReader::read_callback, nullptr, this, part_name_.c_str(), nullptr, kXmlOptions);
    // With no reader, finished_ makes read() return false at once, so the null pointer is never
    // handed to libxml2 there.
    if (reader_ == nullptr) {
        damaged_ = true;
        finished_ = true;
        return;
    }
    xmlTextReaderSetStructuredErrorHandler(reader_, ignore_xml_error, nullptr);
}

XmlPartReader::~XmlPartReader() {
    // The reader goes first, since its callback draws on the zip entry.
    if (reader_ != nullptr) xmlFreeTextReader(reader_);
    if (file_ != nullptr) zip_fclose(file_);
}

// Returns the byte count, 0 at the end of the entry, or -1 to stop the parser. Once a flag is set,
// every later call fails too.
int XmlPartReader::read_callback(void* context, char* buffer, int length) {
    auto* self = static_cast<XmlPartReader*>(context);
    if (self->too_large_ || self->damaged_) return -1;
    // A negative length cast to unsigned would become a huge request, hence the clamp to 0.
    const zip_int64_t count = zip_fread(self->file_, buffer, static_cast<zip_uint64_t>(std::max(length, 0)));
    if (count < 0) {
        self->damaged_ = true;  // inflate or CRC failure
        return -1;
    }
    self->inflated_bytes_ += static_cast<std::uint64_t>(count);
    // The block that crosses the limit is withheld from the parser. With a limit of 100 and 96
    // bytes delivered, a block of 4 passes, but one of 8 makes 104 and is refused.
    if (self->inflated_bytes_ > self->max_inflated_bytes_) {
        self->too_large_ = true;
        return -1;
    }
    return static_cast<int>(count);
}

bool XmlPartReader::read() {
    if (finished_) return false;
    const int status = xmlTextReaderRead(reader_);
    // Tested before the status, because libxml2 sees only a failed read and the part would
    // otherwise be reported as damaged rather than too large.
    if (too_large_) {
        finished_ = true;
        throw WorkbookError(workbook_failure(workbook_path_, "압축을 풀면 " + megabytes(max_inflated_bytes_) +
                                                                 "를 넘는 부분('" + part_name_ +
                                                                 "')이 있어 읽지 않았습니다."));
    }
    // A status of 0 is the normal end of the document; a negative one is a parse or read error.
    if (status != 1) {
        finished_ = true;
        if (status < 0) damaged_ = true;
        return false;
    }
    switch (xmlTextReaderNodeType(reader_)) {
        case XML_READER_TYPE_ELEMENT:
            node_type_ = NodeType::element;
            break;
        case XML_READER_TYPE_END_ELEMENT:
            node_type_ = NodeType::end_element;
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            node_type_ = NodeType::text;
            break;
        case XML_READER_TYPE_DOCUMENT_TYPE:
            // Package parts have no DTD; one that declares entities is not ours to expand.
            finished_ = true;
            damaged_ = true;
            return false;
        default:
            node_type_ = NodeType::other;
            break;
    }
    return true;
}

// The view points at a string owned by the reader, so it must not outlive this object.
std::string_view XmlPartReader::name() const {
    const xmlChar* name = xmlTextReaderConstLocalName(reader_);
    return name == nullptr ? std::string_view{} : std::string_view(reinterpret_cast<const char*>(name));
}

// Valid only until the next read(); copy the text to keep it or to join several runs.
std::string_view XmlPartReader::text() const {
    const xmlChar* value = xmlTextReaderConstValue(reader_);
    return value == nullptr ? std::string_view{} : std::string_view(reinterpret_cast<const char*>(value));
}

// libxml2 answers -1 on error, which counts here as not empty.
bool XmlPartReader::is_empty_element() const { return xmlTextReaderIsEmptyElement(reader_) == 1; }

// Moves the reader's cursor along the attributes, so it is not const. For an element with
// r:id="rId1" and no plain id, asking for "id" with `namespaced` gives "rId1" and without it gives
// nothing. An attribute present with an empty value gives an empty string, not nullopt.
std::optional<std::string> XmlPartReader::attribute(std::string_view local_name, bool namespaced) {
    std::optional<std::string> found;
    if (xmlTextReaderMoveToFirstAttribute(reader_) != 1) return found;
    do {
        const xmlChar* name = xmlTextReaderConstLocalName(reader_);
        // In a do-while, continue jumps to the condition, so it still advances to the next
        // attribute.
        if (name == nullptr || local_name != reinterpret_cast<const char*>(name)) continue;
        const xmlChar* uri = xmlTextReaderConstNamespaceUri(reader_);
        const bool has_namespace = uri != nullptr && *uri != '\0';
        if (has_namespace != namespaced) continue;
        const xmlChar* value = xmlTextReaderConstValue(reader_);
        found = value == nullptr ? std::string{} : std::string(reinterpret_cast<const char*>(value));
        break;
    } while (xmlTextReaderMoveToNextAttribute(reader_) == 1);
    // Puts the cursor back on the element; left on an attribute, name() would return the
    // attribute's name.
    xmlTextReaderMoveToElement(reader_);
    return found;
}

}  // namespace semir
