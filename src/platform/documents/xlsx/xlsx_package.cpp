#include "platform/documents/xlsx/xlsx_package.h"

#include "platform/documents/xml_korean_encodings.h"
#include "platform/text/path_text.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

namespace semir {
namespace {

// Parser options: no network, no DTD loading, no entity substitution, silent. A package part never
// carries a DTD; one that does is treated as damage (see read()).
constexpr int kXmlOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + "MB"; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_digit(text[i + 1]);
            const int low = hex_digit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i] == '\\' ? '/' : text[i]);
    }
    return out;
}

// The <Relationship> elements of a relationships part.
class RelationshipCollector final : public XmlPartHandler {
public:
    RelationshipCollector(std::string_view source_part, std::vector<PackageRelationship>& out)
        : source_part_(source_part), out_(out) {}

    bool on_element(std::string_view name, const XmlAttributes& attributes) override {
        if (name != "Relationship") return true;
        const auto text = [&](std::string_view attribute) {
            return std::string(attributes.find(attribute).value_or(""));
        };
        PackageRelationship relationship;
        relationship.id = text("Id");
        relationship.type = text("Type");
        const bool external = attributes.find("TargetMode") == std::optional<std::string_view>("External");
        const std::string target = text("Target");
        if (!external && !target.empty()) {
            relationship.target = resolve_part_target(source_part_, target).value_or("");
        }
        out_.push_back(std::move(relationship));
        return true;
    }

private:
    std::string_view source_part_;
    std::vector<PackageRelationship>& out_;
};

}  // namespace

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
            if (segments.empty()) return std::nullopt;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.emplace_back(segment);
        }
        if (next == std::string_view::npos) break;
        rest.remove_prefix(next + 1);
    }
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
    archive_ = zip_open(path_to_utf8(path).c_str(), ZIP_RDONLY, &error_code);
    if (archive_ == nullptr) {
        switch (error_code) {
            case ZIP_ER_NOENT:
            case ZIP_ER_OPEN:
            case ZIP_ER_READ: throw WorkbookError(workbook_failure(path, "파일이 없거나 읽을 수 없습니다."));
            case ZIP_ER_MEMORY: throw WorkbookError(workbook_failure(path, "메모리가 부족합니다."));
            default: throw WorkbookError(workbook_failure(path, "xlsx(zip) 형식이 아니거나 파일이 손상되었습니다."));
        }
    }
}

XlsxPackage::~XlsxPackage() {
    if (archive_ != nullptr) zip_discard(archive_);
}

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
    if (zip_stat_index(archive_, *index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0 &&
        stat.size > max_inflated_bytes) {
        throw WorkbookError(workbook_failure(path_, "압축을 풀면 " + megabytes(max_inflated_bytes) + "를 넘는 부분('" +
                                                        std::string(part_name) + "')이 있어 읽지 않았습니다."));
    }
    zip_file_t* file = zip_fopen_index(archive_, *index, 0);
    if (file == nullptr) {
        throw WorkbookError(workbook_failure(
            path_, "'" + std::string(part_name) + "' 부분의 압축을 풀 수 없습니다 (암호화되었거나 손상됨)."));
    }
    return std::make_unique<XmlPartReader>(file, std::string(part_name), max_inflated_bytes, path_);
}

std::vector<PackageRelationship> XlsxPackage::relationships(std::string_view source_part,
                                                            std::uint64_t max_inflated_bytes, bool& damaged) const {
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
    RelationshipCollector collector(source_part, result);
    if (!xml->read_into(collector)) damaged = true;
    return result;
}

// ---- XML over one part ----

// The SAX2 callbacks: each passes its event straight to the reader's handler.
struct XmlPartEvents {
    static XmlPartReader& reader(void* context) { return *static_cast<XmlPartReader*>(context); }

    // Runs one handler call. An exception must not unwind through libxml2's C frames: it is kept,
    // the parser is stopped, and read_into() throws it again.
    template <typename Call>
    static void deliver(XmlPartReader& part, Call&& call) {
        if (part.handler_failure_ || part.handler_stopped_) return;
        try {
            call(*part.handler_);
        } catch (...) {
            part.handler_failure_ = std::current_exception();
            xmlStopParser(part.parser_);
        }
    }

    static std::string_view text_of(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

    static void start_element(void* context, const xmlChar* local_name, const xmlChar*, const xmlChar*, int,
                              const xmlChar**, int attribute_count, int, const xmlChar** attributes) {
        XmlPartReader& part = reader(context);
        // Five pointers per attribute: local name, prefix, URI, value start, value end.
        part.attributes_.clear();
        for (int i = 0; i < attribute_count; ++i) {
            const xmlChar* const* a = attributes + i * 5;
            part.attributes_.push_back(
                {text_of(a[0]),
                 std::string_view(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3])),
                 a[2] != nullptr && *a[2] != '\0'});
        }
        const XmlAttributes view(part.attributes_);
        deliver(part, [&](XmlPartHandler& handler) {
            if (!handler.on_element(text_of(local_name), view)) {
                part.handler_stopped_ = true;
                xmlStopParser(part.parser_);
            }
        });
    }

    static void end_element(void* context, const xmlChar* local_name, const xmlChar*, const xmlChar*) {
        deliver(reader(context), [&](XmlPartHandler& handler) { handler.on_end_element(text_of(local_name)); });
    }

    static void characters(void* context, const xmlChar* text, int length) {
        const std::string_view piece(reinterpret_cast<const char*>(text),
                                     static_cast<std::size_t>(std::max(length, 0)));
        deliver(reader(context), [&](XmlPartHandler& handler) { handler.on_text(piece); });
    }

    // Package parts have no DTD; one that declares entities is not ours to expand.
    static void internal_subset(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        XmlPartReader& self = reader(context);
        self.damaged_ = true;
        xmlStopParser(self.parser_);
    }

    static void ignore_error(void*, xmlErrorPtr) {}
};

namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;

xmlSAXHandler sax_handler() {
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = XmlPartEvents::start_element;
    handler.endElementNs = XmlPartEvents::end_element;
    handler.characters = XmlPartEvents::characters;
    handler.cdataBlock = XmlPartEvents::characters;
    handler.ignorableWhitespace = XmlPartEvents::characters;
    handler.internalSubset = XmlPartEvents::internal_subset;
    handler.serror = XmlPartEvents::ignore_error;
    return handler;
}

}  // namespace

XmlPartReader::XmlPartReader(zip_file_t* file, std::string part_name, std::uint64_t max_inflated_bytes,
                             std::filesystem::path workbook_path)
    : workbook_path_(std::move(workbook_path)),
      part_name_(std::move(part_name)),
      max_inflated_bytes_(max_inflated_bytes),
      file_(file) {}

XmlPartReader::~XmlPartReader() {
    if (parser_ != nullptr) xmlFreeParserCtxt(parser_);
    if (file_ != nullptr) zip_fclose(file_);
}

std::optional<std::size_t> XmlPartReader::inflate(std::span<char> into) {
    const zip_int64_t count = zip_fread(file_, into.data(), into.size());
    if (count < 0) return std::nullopt;  // inflate or CRC failure
    inflated_bytes_ += static_cast<std::uint64_t>(count);
    if (inflated_bytes_ > max_inflated_bytes_) {
        throw WorkbookError(workbook_failure(workbook_path_, "압축을 풀면 " + megabytes(max_inflated_bytes_) +
                                                                 "를 넘는 부분('" + part_name_ +
                                                                 "')이 있어 읽지 않았습니다."));
    }
    return static_cast<std::size_t>(count);
}

bool XmlPartReader::read_into(XmlPartHandler& handler) {
    XmlPartScanner scanner;
    const std::span<char> room = scanner.room(kBlockBytes);
    const std::optional<std::size_t> first = inflate(room);
    if (!first) return false;
    const std::string_view head(room.data(), *first);
    if (is_utf8_xml(head)) {
        scanner.commit(*first);
        return scan_utf8(scanner, handler);
    }
    handler_ = &handler;
    const bool complete = parse_with_libxml2(head);
    handler_ = nullptr;
    return complete;
}

bool XmlPartReader::scan_utf8(XmlPartScanner& scanner, XmlPartHandler& handler) {
    bool last = scanner.held() == 0;
    while (true) {
        switch (scanner.scan(handler, last)) {
            case XmlPartScanner::Outcome::more: break;
            case XmlPartScanner::Outcome::finished:
            case XmlPartScanner::Outcome::stopped: return true;
            case XmlPartScanner::Outcome::damaged: return false;
        }
        const std::span<char> room = scanner.room(kBlockBytes);
        const std::optional<std::size_t> count = inflate(room);
        if (!count) return false;
        scanner.commit(*count);
        last = *count == 0;
    }
}

bool XmlPartReader::parse_with_libxml2(std::string_view first_block) {
    xmlInitParser();
    make_korean_xml_encodings_available();
    static xmlSAXHandler sax = sax_handler();
    parser_ = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, part_name_.c_str());
    if (parser_ == nullptr) return false;
    xmlCtxtUseOptions(parser_, kXmlOptions);
    std::vector<char> block(first_block.begin(), first_block.end());
    while (true) {
        const bool last = block.empty();
        const int status = xmlParseChunk(parser_, block.data(), static_cast<int>(block.size()), last ? 1 : 0);
        if (handler_failure_) std::rethrow_exception(std::exchange(handler_failure_, nullptr));
        if (handler_stopped_) return true;
        if (status != XML_ERR_OK || parser_->wellFormed == 0 || damaged_) return false;
        if (parser_->disableSAX != 0 || last) return true;
        block.resize(kBlockBytes);
        const std::optional<std::size_t> count = inflate(block);
        if (!count) return false;
        block.resize(*count);
    }
}

}  // namespace semir
