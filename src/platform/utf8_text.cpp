#include "platform/utf8_text.h"

namespace semir {

bool is_unicode_space(char32_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
    switch (c) {
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::size_t decode_utf8_at(std::string_view text, std::size_t offset, char32_t* code_point) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;  // shortest form: an overlong encoding is invalid
    if ((lead & 0xE0) == 0xC0) {
        length = 2; value = lead & 0x1Fu; minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3; value = lead & 0x0Fu; minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4; value = lead & 0x07u; minimum = 0x10000;
    } else {
        *code_point = kReplacement;
        return 1;
    }
    if (offset + length > text.size()) {
        *code_point = kReplacement;
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(offset + i);
        if ((next & 0xC0) != 0x80) {
            *code_point = kReplacement;
            return 1;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        *code_point = kReplacement;
        return 1;
    }
    *code_point = value;
    return length;
}

std::string_view trim_unicode_space(std::string_view text) {
    std::size_t begin = text.size();  // start of the first non-blank character
    std::size_t end = 0;              // end of the last non-blank character
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t c = 0;
        const std::size_t length = decode_utf8_at(text, offset, &c);
        if (!is_unicode_space(c)) {
            if (begin == text.size()) begin = offset;
            end = offset + length;
        }
        offset += length;
    }
    if (begin >= end) return {};
    return text.substr(begin, end - begin);
}

std::size_t count_code_points(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) {
        char32_t c = 0;
        offset += decode_utf8_at(text, offset, &c);
    }
    return count;
}

}  // namespace semir
