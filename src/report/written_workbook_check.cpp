#include "report/written_workbook_check.h"

#include "platform/documents/xml_part_scanner.h"
#include "platform/text/path_text.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>

namespace semir {
namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;

// libxlsxwriter copies the rows of a sheet from their working file, byte for byte, between these two
// tags (or writes the empty form when the sheet has no cells). Neither can occur elsewhere in a sheet
// part: texts and attribute values have their '<' escaped.
constexpr std::string_view kRowsStart = "<sheetData>";
constexpr std::string_view kRowsEnd = "</sheetData>";
constexpr std::string_view kNoRows = "<sheetData/>";

// The offset of the first occurrence of a string in a stream read block by block.
class StreamSearch {
public:
    explicit StreamSearch(std::string_view needle) : needle_(needle) {}
    // `block` begins `offset` bytes into the stream.
    void feed(std::string_view block, std::uint64_t offset) {
        if (found_) return;
        window_.append(block);
        const std::size_t at = window_.find(needle_);
        const std::uint64_t window_offset = offset + block.size() - window_.size();
        if (at != std::string::npos) {
            found_ = window_offset + at;
            window_.clear();
            return;
        }
        // Keep only what could begin an occurrence that the next block completes.
        const std::size_t keep = std::min(window_.size(), needle_.size() - 1);
        window_.erase(0, window_.size() - keep);
    }
    [[nodiscard]] std::optional<std::uint64_t> found() const { return found_; }

private:
    std::string_view needle_;
    std::string window_;
    std::optional<std::uint64_t> found_;
};

class NoEvents : public XmlPartHandler {
public:
    bool on_element(std::string_view, const XmlAttributes&) override { return true; }
};

struct ArchiveDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Reads entry `index` to its end. `xml`: it must also be well-formed XML. `rows_bytes`: it is a sheet
// whose rows must be that many bytes long.
bool entry_is_whole(zip_t* archive, zip_uint64_t index, bool xml, std::optional<std::uint64_t> rows_bytes) {
    const std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) return false;
    XmlPartScanner scanner;
    NoEvents events;
    StreamSearch rows_start(kRowsStart);
    StreamSearch rows_end(kRowsEnd);
    StreamSearch no_rows(kNoRows);
    std::uint64_t offset = 0;
    XmlPartScanner::Outcome outcome = XmlPartScanner::Outcome::more;
    while (true) {
        const std::span<char> room = scanner.room(kBlockBytes);
        // A failed inflate or a checksum that does not match what was read ends the entry here.
        const zip_int64_t count = zip_fread(entry.get(), room.data(), room.size());
        if (count < 0) return false;
        const std::string_view block(room.data(), static_cast<std::size_t>(count));
        if (rows_bytes) {
            rows_start.feed(block, offset);
            rows_end.feed(block, offset);
            no_rows.feed(block, offset);
        }
        offset += block.size();
        const bool last = count == 0;
        if (xml) {
            scanner.commit(block.size());
            outcome = scanner.scan(events, last);
            if (outcome == XmlPartScanner::Outcome::damaged) return false;
        }
        if (last) break;
    }
    if (xml && outcome != XmlPartScanner::Outcome::finished) return false;
    if (!rows_bytes || no_rows.found()) return true;
    if (!rows_start.found() || !rows_end.found()) return false;
    const std::uint64_t first = *rows_start.found() + kRowsStart.size();
    return *rows_end.found() >= first && *rows_end.found() - first == *rows_bytes;
}

}  // namespace

std::optional<std::string> incomplete_workbook_part(const std::filesystem::path& file,
                                                    const std::vector<std::uint64_t>& sheet_data_bytes) {
    int error_code = 0;
    const std::unique_ptr<zip_t, ArchiveDiscarder> archive(
        zip_open(path_to_utf8(file).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error_code));
    if (!archive) return std::string();
    std::vector<bool> sheet_seen(sheet_data_bytes.size(), false);
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw_name = zip_get_name(archive.get(), index, ZIP_FL_ENC_RAW);
        if (raw_name == nullptr) return std::string();
        const std::string name(raw_name);
        std::optional<std::uint64_t> rows_bytes;
        for (std::size_t sheet = 0; sheet < sheet_data_bytes.size(); ++sheet) {
            if (name == "xl/worksheets/sheet" + std::to_string(sheet + 1) + ".xml") {
                rows_bytes = sheet_data_bytes[sheet];
                sheet_seen[sheet] = true;
            }
        }
        const bool xml = ends_with(name, ".xml") || ends_with(name, ".rels");
        if (!entry_is_whole(archive.get(), index, xml, rows_bytes)) return name;
    }
    for (std::size_t sheet = 0; sheet < sheet_seen.size(); ++sheet) {
        if (!sheet_seen[sheet]) return "xl/worksheets/sheet" + std::to_string(sheet + 1) + ".xml";
    }
    return std::nullopt;
}

}  // namespace semir
