#include "platform/xls_stored_values.h"

#include <glib.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace semir {
namespace {

// BIFF record types read here.
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kBof = 0x0809;

constexpr std::uint32_t kMaxRows = 65536;
constexpr std::uint32_t kMaxColumns = 256;

struct Record {
    std::uint16_t type = 0;
    std::span<const std::uint8_t> data;
    std::size_t next = 0;  // offset of the following record
};

std::uint16_t u16(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

std::uint32_t u32(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
           (static_cast<std::uint32_t>(data[at + 2]) << 16) | (static_cast<std::uint32_t>(data[at + 3]) << 24);
}

std::optional<Record> record_at(const std::vector<std::uint8_t>& stream, std::size_t offset) {
    if (offset > stream.size() || stream.size() - offset < 4) return std::nullopt;
    const std::span<const std::uint8_t> all(stream);
    const std::uint16_t type = u16(all, offset);
    const std::uint16_t length = u16(all, offset + 2);
    if (stream.size() - offset - 4 < length) return std::nullopt;
    return Record{type, all.subspan(offset + 4, length), offset + 4 + length};
}

void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// BIFF8 characters: UTF-16LE, or one byte each (the low byte of UTF-16) when "compressed".
class Utf16Text {
public:
    void add(std::uint16_t unit) {
        if (high_surrogate_ != 0) {
            const std::uint32_t high = high_surrogate_;
            high_surrogate_ = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                append_utf8(text_, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00u));
                return;
            }
            append_utf8(text_, 0xFFFD);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            high_surrogate_ = unit;
        } else {
            append_utf8(text_, (unit >= 0xDC00 && unit <= 0xDFFF) ? 0xFFFDu : unit);
        }
    }
    std::string finish() {
        if (high_surrogate_ != 0) append_utf8(text_, 0xFFFD);
        high_surrogate_ = 0;
        return std::move(text_);
    }

private:
    std::string text_;
    std::uint16_t high_surrogate_ = 0;
};

// Reads up to `count` characters from data[at...] in the given width; returns how many were read.
std::size_t read_characters(std::span<const std::uint8_t> data, std::size_t at, std::size_t count, bool wide,
                            Utf16Text& out) {
    const std::size_t width = wide ? 2 : 1;
    const std::size_t available = at <= data.size() ? (data.size() - at) / width : 0;
    const std::size_t n = std::min(count, available);
    for (std::size_t i = 0; i < n; ++i) {
        out.add(wide ? u16(data, at + i * 2) : data[at + i]);
    }
    return n;
}

// 8-bit text of a BIFF5 workbook in its code page.
std::string from_code_page(std::span<const std::uint8_t> bytes, std::uint16_t codepage) {
    std::string name = "CP" + std::to_string(codepage);
    if (codepage == 367) name = "ASCII";
    if (codepage == 10000 || codepage == 32768) name = "MACINTOSH";
    if (codepage == 1200) name = "UTF-16LE";
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) converter = iconv_open("UTF-8", "CP1252");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(bytes.begin(), bytes.end());
    std::string out(bytes.size() * 4 + 4, '\0');
    std::string input(bytes.begin(), bytes.end());
    char* in = input.data();
    std::size_t in_left = input.size();
    char* outp = out.data();
    std::size_t out_left = out.size();
    while (in_left > 0) {
        if (iconv(converter, &in, &in_left, &outp, &out_left) != static_cast<std::size_t>(-1)) break;
        if (out_left < 3) break;
        // A byte that does not belong to the code page becomes U+FFFD.
        *outp++ = static_cast<char>(0xEF);
        *outp++ = static_cast<char>(0xBF);
        *outp++ = static_cast<char>(0xBD);
        out_left -= 3;
        ++in;
        --in_left;
    }
    iconv_close(converter);
    out.resize(out.size() - out_left);
    return out;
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

// libgsf reports damage through GLib's log; the reader reports it through FreeXL and warnings.
void quiet_log(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// The "Workbook" (BIFF8) or "Book" (BIFF5) stream of the compound file; empty when unreadable.
std::vector<std::uint8_t> read_workbook_stream(const std::filesystem::path& path) {
    static const bool silenced = [] {
        g_log_set_handler("libgsf:msole", static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL), quiet_log, nullptr);
        g_log_set_handler("libgsf", static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL), quiet_log, nullptr);
        return true;
    }();
    (void)silenced;
    std::vector<std::uint8_t> bytes;
    GsfInput* file = gsf_input_stdio_new(path.c_str(), nullptr);
    if (file == nullptr) return bytes;
    GsfInfile* compound = gsf_infile_msole_new(file, nullptr);
    g_object_unref(file);
    if (compound == nullptr) return bytes;
    GsfInput* stream = gsf_infile_child_by_name(compound, "Workbook");
    if (stream == nullptr) stream = gsf_infile_child_by_name(compound, "Book");
    if (stream != nullptr) {
        const gsf_off_t size = gsf_input_size(stream);
        if (size > 0 && static_cast<std::uint64_t>(size) <= XlsStoredValues::MAX_STREAM_BYTES) {
            bytes.resize(static_cast<std::size_t>(size));
            if (gsf_input_read(stream, bytes.size(), bytes.data()) == nullptr) bytes.clear();
        }
        g_object_unref(stream);
    }
    g_object_unref(compound);
    return bytes;
}

}  // namespace

XlsStoredValues::XlsStoredValues(const std::filesystem::path& path) : stream_(read_workbook_stream(path)) {
    std::optional<Record> record = record_at(stream_, 0);
    if (!record || record->type != kBof || record->data.size() < 4) {
        stream_.clear();
        return;
    }
    biff8_ = u16(record->data, 0) >= 0x0600;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> raw_names;
    for (record = record_at(stream_, record->next); record && record->type != kEof;
         record = record_at(stream_, record->next)) {
        const std::span<const std::uint8_t> data = record->data;
        if (record->type == kFilePass) {  // encrypted: FreeXL refuses it, nothing to add
            stream_.clear();
            sheets_.clear();
            return;
        }
        if (record->type == kCodePage && data.size() >= 2) codepage_ = u16(data, 0);
        if (record->type != kBoundSheet || data.size() < 8) continue;
        Sheet sheet;
        sheet.offset = u32(data, 0);
        const std::size_t length = data[6];
        if (biff8_) {
            const bool wide = (data[7] & 0x01) != 0;
            Utf16Text name;
            read_characters(data, 8, length, wide, name);
            sheet.name = name.finish();
        } else {
            sheet.name = from_code_page(data.subspan(7, std::min(length, data.size() - 7)), codepage_);
        }
        sheets_.push_back(std::move(sheet));
    }
}

std::vector<XlsStoredValue> XlsStoredValues::of_sheet(std::size_t position, std::string_view name,
                                                      bool& damaged) const {
    std::vector<XlsStoredValue> values;
    const Sheet* sheet = nullptr;
    if (position < sheets_.size() && sheets_[position].name == name) {
        sheet = &sheets_[position];
    } else {
        const auto same_name = std::find_if(sheets_.begin(), sheets_.end(), [&](const Sheet& s) { return s.name == name; });
        if (same_name != sheets_.end()) sheet = &*same_name;
    }
    if (sheet == nullptr) return values;

    std::optional<Record> record = record_at(stream_, sheet->offset);
    if (!record || record->type != kBof) {
        damaged = true;
        return values;
    }
    int depth = 1;  // embedded charts bring BOF..EOF blocks of their own
    std::optional<XlsStoredValue> awaiting_text;
    const auto keep = [&](std::uint32_t row, std::uint32_t column, SheetCell cell) {
        if (row >= kMaxRows || column >= kMaxColumns) return;
        cell.column = column;
        values.push_back(XlsStoredValue{row, std::move(cell)});
    };
    for (record = record_at(stream_, record->next); record; record = record_at(stream_, record->next)) {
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
        if (record->type == kFormula && data.size() >= 16) {
            awaiting_text.reset();
            const std::uint32_t row = u16(data, 0);
            const std::uint32_t column = u16(data, 2);
            const std::span<const std::uint8_t> result = data.subspan(6, 8);
            SheetCell cell;
            if (result[6] == 0xFF && result[7] == 0xFF) {
                switch (result[0]) {
                    case 0:  // text: in the STRING record that follows
                        awaiting_text = XlsStoredValue{row, SheetCell{column, SheetCellKind::text, {}, 0.0}};
                        continue;
                    case 1:
                        cell.kind = SheetCellKind::boolean;
                        cell.number = result[2] != 0 ? 1.0 : 0.0;
                        break;
                    case 2:
                        cell.kind = SheetCellKind::error;
                        cell.text = error_text(result[2]);
                        break;
                    case 3:
                        cell.kind = SheetCellKind::text;  // an empty text
                        break;
                    default:
                        continue;
                }
            } else {
                double number = 0.0;
                std::memcpy(&number, result.data(), sizeof number);  // little-endian IEEE 754, as BIFF stores it
                cell.kind = SheetCellKind::number;
                cell.number = number;
            }
            keep(row, column, std::move(cell));
        } else if (record->type == kBoolErr && data.size() >= 8) {
            SheetCell cell;
            if (data[7] != 0) {
                cell.kind = SheetCellKind::error;
                cell.text = error_text(data[6]);
            } else {
                cell.kind = SheetCellKind::boolean;
                cell.number = data[6] != 0 ? 1.0 : 0.0;
            }
            keep(u16(data, 0), u16(data, 2), std::move(cell));
        } else if (record->type == kString && awaiting_text && data.size() >= 2) {
            const std::size_t length = u16(data, 0);
            if (biff8_) {
                if (data.size() < 3) continue;
                Utf16Text text;
                std::size_t read = read_characters(data, 3, length, (data[2] & 0x01) != 0, text);
                // A long text goes on in CONTINUE records, each opening with its own width flag.
                std::optional<Record> next = record_at(stream_, record->next);
                while (read < length && next && next->type == kContinue && !next->data.empty()) {
                    read += read_characters(next->data, 1, length - read, (next->data[0] & 0x01) != 0, text);
                    record = next;
                    next = record_at(stream_, record->next);
                }
                awaiting_text->cell.text = text.finish();
            } else {
                awaiting_text->cell.text = from_code_page(data.subspan(2, std::min(length, data.size() - 2)), codepage_);
            }
            keep(awaiting_text->row, awaiting_text->cell.column, std::move(awaiting_text->cell));
            awaiting_text.reset();
        }
    }
    if (!record) damaged = true;  // ran off the stream before the sheet's EOF
    std::stable_sort(values.begin(), values.end(), [](const XlsStoredValue& a, const XlsStoredValue& b) {
        return a.row != b.row ? a.row < b.row : a.cell.column < b.cell.column;
    });
    // A later record for the same cell replaces an earlier one.
    std::vector<XlsStoredValue> unique;
    unique.reserve(values.size());
    for (XlsStoredValue& value : values) {
        if (!unique.empty() && unique.back().row == value.row && unique.back().cell.column == value.cell.column) {
            unique.back() = std::move(value);
        } else {
            unique.push_back(std::move(value));
        }
    }
    return unique;
}

}  // namespace semir
