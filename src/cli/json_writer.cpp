#include "cli/json_writer.h"

#include "platform/text/json_string_bytes.h"
#include "platform/text/utf8_text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace semir::cli {
namespace {

// Whether the text goes out between quotes as it is: nothing to escape and well-formed UTF-8, as keys,
// numbers, dates and nearly every name are. Eight bytes at a time; a result has hundreds of thousands
// of texts.
bool is_plain_text(std::string_view text) {
    const char* at = text.data();
    std::size_t left = text.size();
    std::uint64_t escaped = 0;
    std::uint64_t high = 0;
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        escaped |= json_string_stops(word);
        high |= word;
    }
    if (left > 0) {
        std::uint64_t word = 0;
        if (text.size() >= 8) {
            std::memcpy(&word, text.data() + text.size() - 8, 8);  // the last eight bytes, some seen already
        } else if (left >= 4) {  // two four-byte loads, overlapping when fewer than eight
            std::uint32_t first = 0;
            std::uint32_t last = 0;
            std::memcpy(&first, at, 4);
            std::memcpy(&last, at + left - 4, 4);
            word = first | (std::uint64_t{last} << 32);
        } else {  // one to three bytes: the first, the middle and the last, and plain ones above
            const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(at[i])}; };
            word =
                (BYTE_ONES * 'a' & ~std::uint64_t{0xFFFFFF}) | byte(0) | (byte(left / 2) << 8) | (byte(left - 1) << 16);
        }
        escaped |= json_string_stops(word);
        high |= word;
    }
    if (escaped != 0) return false;
    return (high & BYTE_HIGH_BITS) == 0 || is_well_formed_utf8(text);
}

}  // namespace

void JsonWriter::drain_if_full() {
    constexpr std::size_t DRAIN_SIZE = 64 * 1024;
    if (drain_ && out_.size() >= DRAIN_SIZE) {
        drain_(out_);
        out_.clear();
    }
}

void JsonWriter::before_value() {
    if (need_comma_) out_ += ',';
    need_comma_ = true;
}

void JsonWriter::begin_object() {
    out_.append(need_comma_ ? ",{" : "{", need_comma_ ? 2 : 1);
    need_comma_ = false;
}

void JsonWriter::end_object() {
    out_ += '}';
    need_comma_ = true;
    drain_if_full();
}

void JsonWriter::begin_array() {
    out_.append(need_comma_ ? ",[" : "[", need_comma_ ? 2 : 1);
    need_comma_ = false;
}

void JsonWriter::end_array() {
    out_ += ']';
    need_comma_ = true;
    drain_if_full();
}

void JsonWriter::key(JsonKey name) {
    // The comma, the quoted name and the colon are composed first and appended in one piece: a result
    // of a hundred thousand rows writes over a million names, and each append is a call.
    const std::string_view text = name.name();
    std::array<char, 64> piece;
    if (text.size() + 4 <= piece.size()) {
        char* at = piece.data();
        if (need_comma_) *at++ = ',';
        *at++ = '"';
        std::memcpy(at, text.data(), text.size());
        at += text.size();
        *at++ = '"';
        *at++ = ':';
        out_.append(piece.data(), static_cast<std::size_t>(at - piece.data()));
    } else {
        before_value();
        out_ += '"';
        out_ += text;
        out_ += "\":";
    }
    need_comma_ = false;
}

void JsonWriter::dynamic_key(std::string_view name) {
    before_value();
    append_escaped(name);
    out_ += ':';
    need_comma_ = false;
}

void JsonWriter::string(std::string_view value) {
    before_value();
    append_escaped(value);
}

void JsonWriter::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void JsonWriter::integer(long long value) {
    before_value();
    out_ += std::to_string(value);
}

void JsonWriter::null() {
    before_value();
    out_ += "null";
}

void JsonWriter::raw_value(std::string_view json) {
    before_value();
    if (drain_) {  // handed over directly rather than copied into the buffer
        drain_(out_);
        out_.clear();
        drain_(json);
    } else {
        out_ += json;
    }
}

void JsonWriter::append_escaped(std::string_view text) {
    if (is_plain_text(text)) {
        const std::size_t at = out_.size();
        out_.resize(at + text.size() + 2);
        char* cursor = out_.data() + at;
        *cursor++ = '"';
        std::memcpy(cursor, text.data(), text.size());
        cursor[text.size()] = '"';
        return;
    }
    static constexpr char HEX[] = "0123456789abcdef";
    out_ += '"';
    std::size_t plain_from = 0;  // start of the run of bytes copied as they are
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t length = utf8_sequence_length(text, i)) {
                i += length;
                continue;
            }
        }
        out_.append(text, plain_from, i - plain_from);
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            default:
                if (c < 0x20) {
                    out_ += "\\u00";
                    out_ += HEX[c >> 4];
                    out_ += HEX[c & 0xF];
                } else {
                    out_ += UTF8_REPLACEMENT_CHARACTER;
                }
        }
        plain_from = ++i;
    }
    out_.append(text, plain_from, text.size() - plain_from);
    out_ += '"';
}

}  // namespace semir::cli
