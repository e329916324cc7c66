#include "report/written_workbook_check.h"

#include "platform/documents/xml_part_scanner.h"
#include "platform/text/path_text.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace semir {
namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;

// libxlsxwriter copies the rows of a sheet from their working file, byte for byte, between these two
// tags (or writes the empty form when the sheet has no cells). Neither can occur elsewhere in a sheet
// part: texts and attribute values have their '<' escaped.
constexpr std::string_view kRowsStart = "<sheetData>";
constexpr std::string_view kRowsEnd = "</sheetData>";
constexpr std::string_view kNoRows = "<sheetData/>";

// The offset of the first occurrence of a string in a stream read block by block. Only the few bytes
// that could begin an occurrence across two blocks are kept, never a block.
class StreamSearch {
public:
    explicit StreamSearch(std::string_view needle) : needle_(needle) {}
    // `block` begins `offset` bytes into the stream.
    void feed(std::string_view block, std::uint64_t offset) {
        if (found_) return;
        if (!carry_.empty()) {
            const std::string joined = carry_ + std::string(block.substr(0, needle_.size() - 1));
            if (const std::size_t at = joined.find(needle_); at != std::string::npos) {
                found_ = offset - carry_.size() + at;
                return;
            }
        }
        if (const std::size_t at = block.find(needle_); at != std::string_view::npos) {
            found_ = offset + at;
            return;
        }
        const std::size_t keep = needle_.size() - 1;
        carry_ = block.size() >= keep ? std::string(block.substr(block.size() - keep)) : carry_ + std::string(block);
        if (carry_.size() > keep) carry_.erase(0, carry_.size() - keep);
    }
    [[nodiscard]] std::optional<std::uint64_t> found() const { return found_; }

private:
    std::string_view needle_;
    std::string carry_;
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

// Feeds the XML parts of an entry to the scanner, and checks each sheet's rows by their length.
//
// A sheet's rows are most of the package, and they need no scanning: they are the working file's
// bytes, whose writes were flushed and checked before the package was made, copied between
// <sheetData> and </sheetData>. A copy cut short or run long shows in where </sheetData> stands, and
// the part's checksum covers the bytes in between. The scanner reads the rest of the part (its head
// up to <sheetData>, and from </sheetData> on) as one document, so the part's own beginning and end
// are still checked to be whole XML.
class PartReading {
public:
    PartReading(bool xml, std::optional<std::uint64_t> rows_bytes) : xml_(xml), rows_bytes_(rows_bytes) {}

    // `block` begins `offset` bytes into the part; false when the part is damaged already.
    bool feed(std::string_view block, std::uint64_t offset) {
        if (!rows_bytes_ || rows_checked_) return scan(block);
        if (!rows_from_) {
            rows_start_.feed(block, offset);
            no_rows_.feed(block, offset);
            if (!rows_start_.found()) return scan(block);
            rows_from_ = *rows_start_.found() + kRowsStart.size();
            const auto head = static_cast<std::size_t>(*rows_from_ - offset);
            if (!scan(block.substr(0, head))) return false;
            block.remove_prefix(head);
            offset = *rows_from_;
        }
        const std::uint64_t rows_end = *rows_from_ + *rows_bytes_;
        if (offset < rows_end) {
            const auto skipped = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), rows_end - offset));
            block.remove_prefix(skipped);
        }
        // The rows must end exactly where </sheetData> begins; it may come in two blocks.
        const std::size_t compared = std::min(block.size(), kRowsEnd.size() - closing_matched_);
        if (block.substr(0, compared) != kRowsEnd.substr(closing_matched_, compared)) return false;
        closing_matched_ += compared;
        rows_checked_ = closing_matched_ == kRowsEnd.size();
        return scan(block);
    }

    // After the last block: whether the part was whole.
    bool finish() {
        if (xml_ && scanner_.scan(events_, true) != XmlPartScanner::Outcome::finished) return false;
        if (!rows_bytes_) return true;
        return rows_from_ ? rows_checked_ : no_rows_.found().has_value();
    }

private:
    bool scan(std::string_view bytes) {
        if (!xml_ || bytes.empty()) return true;
        const std::span<char> room = scanner_.room(bytes.size());
        std::memcpy(room.data(), bytes.data(), bytes.size());
        scanner_.commit(bytes.size());
        return scanner_.scan(events_, false) != XmlPartScanner::Outcome::damaged;
    }

    bool xml_;
    std::optional<std::uint64_t> rows_bytes_;
    XmlPartScanner scanner_;
    NoEvents events_;
    StreamSearch rows_start_{kRowsStart};
    StreamSearch no_rows_{kNoRows};
    std::optional<std::uint64_t> rows_from_;  // where the rows begin in the part
    std::size_t closing_matched_ = 0;         // bytes of </sheetData> found right after the rows
    bool rows_checked_ = false;
};

// Reads entry `index` to its end. `xml`: it must also be well-formed XML. `rows_bytes`: it is a sheet
// whose rows must be that many bytes long.
bool entry_is_whole(zip_t* archive, zip_uint64_t index, bool xml, std::optional<std::uint64_t> rows_bytes) {
    const std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) return false;
    PartReading part(xml, rows_bytes);
    std::vector<char> buffer(kBlockBytes);
    std::uint64_t offset = 0;
    while (true) {
        // A failed inflate or a checksum that does not match what was read ends the entry here.
        const zip_int64_t count = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (count < 0) return false;
        if (count == 0) break;
        const std::string_view block(buffer.data(), static_cast<std::size_t>(count));
        if (!part.feed(block, offset)) return false;
        offset += block.size();
    }
    return part.finish();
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
