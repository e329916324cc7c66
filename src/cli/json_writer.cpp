#include "cli/json_writer.h"

#include <cstdint>

namespace semir::cli {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence that starts at text[at], or 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    std::uint8_t second_low = 0x80, second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_low = 0xA0;   // no overlong forms
        if (lead == 0xED) second_high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_low = 0x90;
        if (lead == 0xF4) second_high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < second_low || byte(at + 1) > second_high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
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
    before_value();
    out_ += '{';
    need_comma_ = false;
}

void JsonWriter::end_object() {
    out_ += '}';
    need_comma_ = true;
    drain_if_full();
}

void JsonWriter::begin_array() {
    before_value();
    out_ += '[';
    need_comma_ = false;
}

void JsonWriter::end_array() {
    out_ += ']';
    need_comma_ = true;
    drain_if_full();
}

void JsonWriter::key(std::string_view name) {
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

void JsonWriter::append_escaped(std::string_view text) {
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
                    out_ += REPLACEMENT_CHARACTER;
                }
        }
        plain_from = ++i;
    }
    out_.append(text, plain_from, text.size() - plain_from);
    out_ += '"';
}

}  // namespace semir::cli
