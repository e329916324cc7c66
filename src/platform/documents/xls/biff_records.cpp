#include "platform/documents/xls/biff_records.h"

#include "platform/text/utf8_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace semir::biff {
namespace {

// Record types read here.
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kRichString = 0x00D6;
constexpr std::uint16_t kSharedStrings = 0x00FC;
constexpr std::uint16_t kLabelShared = 0x00FD;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kBof = 0x0809;
// BOF records of BIFF2, BIFF3 and BIFF4 files, which this reader does not read.
constexpr std::array<std::uint16_t, 3> kOldBofs = {0x0009, 0x0209, 0x0409};

// The largest sheet BIFF8 holds.
constexpr std::uint32_t kMaxRows = 65536;
constexpr std::uint32_t kMaxColumns = 256;

std::uint16_t u16(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

std::uint32_t u32(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
           (static_cast<std::uint32_t>(data[at + 2]) << 16) | (static_cast<std::uint32_t>(data[at + 3]) << 24);
}

double f64(std::span<const std::uint8_t> data, std::size_t at) {
    double value = 0.0;
    std::memcpy(&value, data.data() + at, sizeof value);  // little-endian IEEE 754, as BIFF stores it
    return value;
}

// An RK number: a double cut to its upper 30 bits, or a 30-bit integer, either possibly times 100.
double rk_value(std::uint32_t rk) {
    double value = 0.0;
    if ((rk & 0x02) != 0) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) != 0 ? value / 100.0 : value;
}

// BIFF8 characters as UTF-8: UTF-16LE units, or single bytes (Latin-1) when "compressed". A run of
// characters is written straight into the text, with room made once for the longest it can become:
// three bytes a unit (a surrogate pair, two units, takes four), and three more for what a high
// surrogate left over from the run before becomes (the other four bytes of its pair, or U+FFFD).
class Utf16Text {
public:
    // Appends the `count` characters at data[at...], which must be there.
    void add(std::span<const std::uint8_t> data, std::size_t at, std::size_t count, bool wide) {
        const std::size_t start = text_.size();
        text_.resize(start + count * 3 + 3);
        char* out = text_.data() + start;
        if (!wide) {
            for (std::size_t i = 0; i < count; ++i) out = put_unit(out, data[at + i]);
        } else {
            for (std::size_t i = 0; i < count; ++i) out = put_unit(out, u16(data, at + i * 2));
        }
        text_.resize(static_cast<std::size_t>(out - text_.data()));
    }
    std::string finish() {
        if (high_surrogate_ != 0) text_ += UTF8_REPLACEMENT_CHARACTER;
        high_surrogate_ = 0;
        return std::move(text_);
    }

private:
    static char* put(char* out, char32_t code_point) {
        if (code_point < 0x80) {
            *out++ = static_cast<char>(code_point);
        } else if (code_point < 0x800) {
            *out++ = static_cast<char>(0xC0 | (code_point >> 6));
            *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
        } else if (code_point < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (code_point >> 12));
            *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (code_point >> 18));
            *out++ = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
        }
        return out;
    }

    // A lone surrogate, which no character is, becomes U+FFFD.
    char* put_unit(char* out, std::uint16_t unit) {
        if (high_surrogate_ != 0) {
            const std::uint32_t high = high_surrogate_;
            high_surrogate_ = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return put(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00u));
            out = put(out, 0xFFFD);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            high_surrogate_ = unit;
            return out;
        }
        return put(out, (unit >= 0xDC00 && unit <= 0xDFFF) ? 0xFFFDu : unit);
    }

    std::string text_;
    std::uint16_t high_surrogate_ = 0;
};

// Reads up to `count` characters from data[at...]; returns how many were there.
std::size_t read_characters(std::span<const std::uint8_t> data, std::size_t at, std::size_t count, bool wide,
                            Utf16Text& out) {
    const std::size_t width = wide ? 2 : 1;
    const std::size_t available = at <= data.size() ? (data.size() - at) / width : 0;
    const std::size_t n = std::min(count, available);
    out.add(data, at, n, wide);
    return n;
}

#ifdef _WIN32
// 8-bit text of a BIFF5 workbook in its code page, through Windows' own tables (Windows has no iconv);
// a byte the code page lacks becomes U+FFFD, one per byte, as iconv's replacement does elsewhere.
std::string from_code_page(std::span<const std::uint8_t> bytes, std::uint16_t codepage) {
    UINT page = codepage;
    if (codepage == 367) page = 20127;    // US-ASCII
    if (codepage == 32768) page = 10000;  // Mac Roman
    if (IsValidCodePage(page) == 0) page = 1252;
    std::wstring wide;
    for (std::size_t at = 0; at < bytes.size();) {
        const int length = at + 1 < bytes.size() && IsDBCSLeadByteEx(page, bytes[at]) != 0 ? 2 : 1;
        wchar_t unit[2];
        const int made =
            MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(&bytes[at]), length, unit, 2);
        if (made > 0) {
            wide.append(unit, static_cast<std::size_t>(made));
            at += static_cast<std::size_t>(length);
        } else {
            wide += L'\uFFFD';
            ++at;
        }
    }
    if (wide.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
    return out;
}
#else
// 8-bit text of a BIFF5 workbook in its code page; a byte the code page lacks becomes U+FFFD.
std::string from_code_page(std::span<const std::uint8_t> bytes, std::uint16_t codepage) {
    std::string name = "CP" + std::to_string(codepage);
    if (codepage == 367) name = "ASCII";
    if (codepage == 10000 || codepage == 32768) name = "MACINTOSH";
    // iconv_open reports failure as (iconv_t)-1, an integer cast by the interface's own definition.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto failed = reinterpret_cast<iconv_t>(-1);
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == failed) converter = iconv_open("UTF-8", "CP1252");
    if (converter == failed) return std::string(bytes.begin(), bytes.end());
    std::string input(bytes.begin(), bytes.end());
    std::string out(input.size() * 4 + 4, '\0');
    char* in = input.data();
    std::size_t in_left = input.size();
    char* cursor = out.data();
    std::size_t out_left = out.size();
    while (in_left > 0) {
        if (iconv(converter, &in, &in_left, &cursor, &out_left) != static_cast<std::size_t>(-1)) break;
        if (out_left < UTF8_REPLACEMENT_CHARACTER.size()) break;
        cursor = std::copy(UTF8_REPLACEMENT_CHARACTER.begin(), UTF8_REPLACEMENT_CHARACTER.end(), cursor);
        out_left -= UTF8_REPLACEMENT_CHARACTER.size();
        ++in;
        --in_left;
    }
    iconv_close(converter);
    out.resize(out.size() - out_left);
    return out;
}
#endif

// The text of a LABEL or RSTRING record, from `at`: BIFF8 with a width flag, BIFF5 in the code page.
std::string label_text(std::span<const std::uint8_t> data, std::size_t at, bool biff8, std::uint16_t codepage) {
    if (data.size() < at + 2) return {};
    const std::size_t length = u16(data, at);
    if (!biff8) return from_code_page(data.subspan(at + 2, std::min(length, data.size() - at - 2)), codepage);
    if (data.size() < at + 3) return {};
    Utf16Text text;
    read_characters(data, at + 3, length, (data[at + 2] & 0x01) != 0, text);
    return text.finish();
}

// Reads through a record and the CONTINUE records after it as one run of bytes. Characters split
// between two records resume after a byte that gives their width anew.
class ContinuedReader {
public:
    ContinuedReader(RecordStream& records, const Record& first) : records_(records), data_(first.data) {}

    bool u8(std::uint8_t& value) {
        if (!ensure()) return false;
        value = data_[at_++];
        return true;
    }
    bool u16(std::uint16_t& value) {
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        if (!u8(low) || !u8(high)) return false;
        value = static_cast<std::uint16_t>(low | (high << 8));
        return true;
    }
    bool u32(std::uint32_t& value) {
        std::uint16_t low = 0;
        std::uint16_t high = 0;
        if (!u16(low) || !u16(high)) return false;
        value = static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
        return true;
    }
    bool skip(std::uint64_t count) {
        while (count > 0) {
            if (!ensure()) return false;
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count, data_.size() - at_));
            at_ += step;
            count -= step;
        }
        return true;
    }
    bool characters(std::size_t count, bool wide, Utf16Text& out) {
        while (count > 0) {
            if (at_ >= data_.size()) {
                if (!advance()) return false;
                std::uint8_t flags = 0;
                if (!u8(flags)) return false;
                wide = (flags & 0x01) != 0;
            }
            const std::size_t read = read_characters(data_, at_, count, wide, out);
            if (read == 0) return false;  // half a wide character left in the record
            at_ += read * (wide ? 2 : 1);
            count -= read;
        }
        return true;
    }
    // True when this record is used up and no CONTINUE record follows it.
    [[nodiscard]] bool at_end() { return at_ >= data_.size() && !advance(); }

private:
    // Moves into the following CONTINUE record; data_ is stale once the record stream reads on.
    bool advance() {
        const std::optional<Record> next = records_.next_if(kContinue);
        if (!next) return false;
        data_ = next->data;
        at_ = 0;
        return true;
    }
    bool ensure() {
        while (at_ >= data_.size()) {
            if (!advance()) return false;
        }
        return true;
    }

    RecordStream& records_;
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

// The shared-string table (SST and its CONTINUE records); false when it ends part-way.
bool read_shared_strings(RecordStream& records, const Record& record, TextPool& pool) {
    ContinuedReader reader(records, record);
    if (!reader.skip(8)) return false;  // total and unique counts, not trusted
    while (!reader.at_end()) {
        std::uint16_t length = 0;
        std::uint8_t flags = 0;
        std::uint16_t runs = 0;
        std::uint32_t phonetic_bytes = 0;
        if (!reader.u16(length) || !reader.u8(flags)) return false;
        if ((flags & 0x08) != 0 && !reader.u16(runs)) return false;
        if ((flags & 0x04) != 0 && !reader.u32(phonetic_bytes)) return false;
        Utf16Text text;
        if (!reader.characters(length, (flags & 0x01) != 0, text)) return false;
        pool.add(text.finish());
        if (!reader.skip(static_cast<std::uint64_t>(runs) * 4 + phonetic_bytes)) return false;
    }
    return true;
}

// The text of a formula's STRING record. In BIFF8 a long text goes on in CONTINUE records, each
// opening with its own width flag.
std::string formula_text(RecordStream& records, const Record& record, const Globals& globals) {
    if (!globals.biff8) return label_text(record.data, 0, false, globals.codepage);
    const std::span<const std::uint8_t> data = record.data;
    const std::size_t length = u16(data, 0);
    Utf16Text characters;
    std::size_t read = data.size() >= 3 ? read_characters(data, 3, length, (data[2] & 0x01) != 0, characters) : 0;
    while (read < length) {
        const std::optional<Record> next = records.next_if(kContinue);
        if (!next) break;
        if (!next->data.empty()) {
            read += read_characters(next->data, 1, length - read, (next->data[0] & 0x01) != 0, characters);
        }
    }
    return characters.finish();
}

// Records are at most 4 + 65535 bytes; the buffer holds several.
constexpr std::size_t kRecordBufferBytes = 256 * 1024;

}  // namespace

RecordStream::RecordStream(CompoundStream stream) : stream_(std::move(stream)), buffer_(kRecordBufferBytes) {}

void RecordStream::seek(std::uint64_t offset) {
    stream_.seek(offset);
    begin_ = end_ = 0;
}

bool RecordStream::fill(std::size_t count) {
    if (end_ - begin_ >= count) return true;
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    while (end_ < count) {
        const std::size_t got = stream_.read(std::span(buffer_).subspan(end_));
        if (got == 0) return false;
        end_ += got;
    }
    return true;
}

std::optional<Record> RecordStream::next() {
    // The buffer nearly always holds the whole record already; fill() only at its end.
    if (end_ - begin_ < 4 && !fill(4)) return std::nullopt;
    const std::span<const std::uint8_t> buffer(buffer_);
    const std::uint16_t type = u16(buffer, begin_);
    const std::size_t length = u16(buffer, begin_ + 2);
    if (end_ - begin_ < 4 + length && !fill(4 + length)) return std::nullopt;
    const Record record{type, std::span<const std::uint8_t>(buffer_).subspan(begin_ + 4, length)};
    begin_ += 4 + length;
    return record;
}

std::optional<Record> RecordStream::next_if(std::uint16_t type) {
    if (!fill(4) || u16(buffer_, begin_) != type) return std::nullopt;
    return next();
}

std::uint32_t TextPool::add(std::string_view text) {
    text_ += text;
    offsets_.push_back(text_.size());
    return static_cast<std::uint32_t>(offsets_.size() - 2);
}

std::string_view TextPool::at(std::uint32_t index) const {
    return std::string_view(text_).substr(offsets_[index], offsets_[index + 1] - offsets_[index]);
}

std::string error_text(std::uint8_t code) {
    switch (code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        case 0x2A: return "#N/A";
        default: return "#ERROR!";
    }
}

WorkbookStream::WorkbookStream(const std::filesystem::path& path) {
    try {
        CompoundFile compound(path);
        std::optional<CompoundStream> stream = compound.open_stream("Workbook");
        if (!stream) stream = compound.open_stream("Book");
        if (!stream) {
            globals_.failure = OpenFailure::no_workbook_stream;
            return;
        }
        if (stream->size() > MAX_STREAM_BYTES) {
            globals_.failure = OpenFailure::too_large;
            return;
        }
        records_.emplace(std::move(*stream));
    } catch (const CompoundFileError& error) {
        globals_.failure = error.kind() == CompoundFileError::Kind::unreadable ? OpenFailure::unreadable
                                                                               : OpenFailure::not_compound_file;
        return;
    }
    read_globals();
}

void WorkbookStream::read_globals() {
    RecordStream& records = *records_;
    std::optional<Record> record = records.next();
    if (record && std::find(kOldBofs.begin(), kOldBofs.end(), record->type) != kOldBofs.end()) {
        globals_.failure = OpenFailure::unsupported_version;
        return;
    }
    if (!record || record->type != kBof || record->data.size() < 4) {
        globals_.failure = OpenFailure::no_workbook_stream;
        return;
    }
    const std::uint16_t version = u16(record->data, 0);
    if (version != 0x0600 && version != 0x0500) {
        globals_.failure = OpenFailure::unsupported_version;
        return;
    }
    globals_.biff8 = version == 0x0600;
    for (record = records.next(); record && record->type != kEof; record = records.next()) {
        const std::span<const std::uint8_t> data = record->data;
        switch (record->type) {
            case kFilePass: globals_.failure = OpenFailure::encrypted; return;
            case kCodePage:
                if (data.size() >= 2) globals_.codepage = u16(data, 0);
                break;
            case kBoundSheet: {
                if (data.size() < 7) break;
                SheetEntry sheet;
                sheet.offset = u32(data, 0);
                sheet.worksheet = data[5] == 0x00;
                const std::size_t length = data[6];
                if (globals_.biff8) {
                    if (data.size() < 8) break;
                    Utf16Text name;
                    read_characters(data, 8, length, (data[7] & 0x01) != 0, name);
                    sheet.name = name.finish();
                } else {
                    sheet.name = from_code_page(data.subspan(7, std::min(length, data.size() - 7)), globals_.codepage);
                }
                globals_.sheets.push_back(std::move(sheet));
                break;
            }
            case kSharedStrings:
                if (globals_.biff8 && !read_shared_strings(records, *record, globals_.shared_strings)) {
                    globals_.damaged = true;
                }
                break;
            default: break;
        }
    }
    if (!record) globals_.damaged = true;
}

SheetWalk WorkbookStream::walk_sheet(std::size_t index, bool texts, const CellHandler& handler) {
    SheetWalk walk;
    const SheetEntry& entry = globals_.sheets.at(index);
    if (!entry.worksheet) return walk;
    RecordStream& records = *records_;
    records.seek(entry.offset);
    std::optional<Record> record = records.next();
    if (!record || record->type != kBof) {
        walk.damaged = true;
        return walk;
    }
    const bool biff8 = globals_.biff8;
    int depth = 1;  // an embedded chart brings a BOF..EOF block of its own
    std::optional<Cell> awaiting_text;
    std::string own_text;  // the text of a LABEL or formula, while its cell is handed out
    const auto give = [&](std::uint32_t row, std::uint32_t column, CellKind kind, double number,
                          std::string_view text) {
        if (row >= kMaxRows || column >= kMaxColumns) return;
        handler(Cell{row, static_cast<std::uint16_t>(column), kind, number, text});
    };

    for (record = records.next(); record; record = records.next()) {
        const std::span<const std::uint8_t> data = record->data;
        if (record->type == kBof) {
            ++depth;
            continue;
        }
        if (record->type == kEof) {
            if (--depth == 0) break;
            continue;
        }
        if (depth != 1) continue;
        switch (record->type) {
            case kNumber:
                if (data.size() >= 14) give(u16(data, 0), u16(data, 2), CellKind::number, f64(data, 6), {});
                break;
            case kRk:
                if (data.size() >= 10) give(u16(data, 0), u16(data, 2), CellKind::number, rk_value(u32(data, 6)), {});
                break;
            case kMulRk: {
                if (data.size() < 6) break;
                const std::uint32_t row = u16(data, 0);
                const std::uint32_t first = u16(data, 2);
                const std::size_t count = (data.size() - 6) / 6;
                for (std::size_t i = 0; i < count; ++i) {
                    give(row, first + static_cast<std::uint32_t>(i), CellKind::number,
                         rk_value(u32(data, 4 + i * 6 + 2)), {});
                }
                break;
            }
            case kLabelShared:
                if (data.size() >= 10) {
                    const std::uint32_t position = u32(data, 6);
                    if (position < globals_.shared_strings.size()) {
                        give(u16(data, 0), u16(data, 2), CellKind::text, 0.0,
                             texts ? globals_.shared_strings.at(position) : std::string_view());
                    } else {
                        ++walk.missing_shared_strings;
                    }
                }
                break;
            case kLabel:
            case kRichString:
                if (data.size() >= 8) {
                    own_text = texts ? label_text(data, 6, biff8, globals_.codepage) : std::string();
                    give(u16(data, 0), u16(data, 2), CellKind::text, 0.0, own_text);
                }
                break;
            case kBoolErr:
                if (data.size() >= 8) {
                    // A truth value (0 or 1) or, flagged, an error code.
                    const bool error = data[7] != 0;
                    const double value = error ? static_cast<double>(data[6]) : (data[6] != 0 ? 1.0 : 0.0);
                    give(u16(data, 0), u16(data, 2), error ? CellKind::error : CellKind::boolean, value, {});
                }
                break;
            case kFormula: {
                awaiting_text.reset();
                if (data.size() < 16) break;
                const std::uint32_t row = u16(data, 0);
                const std::uint32_t column = u16(data, 2);
                const std::span<const std::uint8_t> result = data.subspan(6, 8);
                if (result[6] != 0xFF || result[7] != 0xFF) {
                    give(row, column, CellKind::number, f64(data, 6), {});
                } else if (result[0] == 0) {  // text: in the STRING record that follows
                    awaiting_text = Cell{row, static_cast<std::uint16_t>(column), CellKind::text, 0.0, {}};
                } else if (result[0] == 1) {
                    give(row, column, CellKind::boolean, result[2] != 0 ? 1.0 : 0.0, {});
                } else if (result[0] == 2) {
                    give(row, column, CellKind::error, static_cast<double>(result[2]), {});
                } else if (result[0] == 3) {
                    give(row, column, CellKind::text, 0.0, {});
                }
                break;
            }
            case kString: {
                if (!awaiting_text || data.size() < 2) break;
                const Cell cell = *awaiting_text;
                awaiting_text.reset();
                own_text = texts ? formula_text(records, *record, globals_) : std::string();
                give(cell.row, cell.column, CellKind::text, 0.0, own_text);
                break;
            }
            default: break;
        }
    }
    if (!record) walk.damaged = true;  // ran off the stream before the sheet's EOF
    return walk;
}

}  // namespace semir::biff
