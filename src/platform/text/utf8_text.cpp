#include "platform/text/utf8_text.h"

namespace semir {
namespace {

// Length of the well-formed sequence at `at`, or the negated length (at least 1) of the ill-formed
// prefix that one U+FFFD replaces: a lead byte followed by the continuation bytes that could still
// have completed it.
int sequence_length(std::string_view text, std::size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        const std::size_t position = at + static_cast<std::size_t>(i);
        if (position >= text.size()) return -i;
        const unsigned char next = static_cast<unsigned char>(text[position]);
        const bool fits = (i == 1) ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
        if (!fits) return -i;
    }
    return length;
}

}  // namespace

bool is_unicode_space(char32_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
    switch (c) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        default: return c >= 0x2000 && c <= 0x200A;
    }
}

std::size_t utf8_sequence_length(std::string_view text, std::size_t offset) {
    const int length = sequence_length(text, offset);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

bool is_well_formed_utf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
        } else if (lead >= 0xEA && lead <= 0xEC && i + 2 < text.size() && (bytes[i + 1] & 0xC0) == 0x80 &&
                   (bytes[i + 2] & 0xC0) == 0x80) {
            i += 3;  // 0xED is left to the general rule, which keeps out the surrogates it can lead
        } else if (const std::size_t length = utf8_sequence_length(text, i)) {
            i += length;
        } else {
            return false;
        }
    }
    return true;
}

std::size_t decode_utf8_at(std::string_view text, std::size_t offset, char32_t* code_point) {
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
    const int length = sequence_length(text, offset);
    switch (length) {
        case 1: *code_point = byte(offset); return 1;
        case 2: *code_point = ((byte(offset) & 0x1F) << 6) | (byte(offset + 1) & 0x3F); return 2;
        case 3:
            *code_point = ((byte(offset) & 0x0F) << 12) | ((byte(offset + 1) & 0x3F) << 6) | (byte(offset + 2) & 0x3F);
            return 3;
        case 4:
            *code_point = ((byte(offset) & 0x07) << 18) | ((byte(offset + 1) & 0x3F) << 12) |
                          ((byte(offset + 2) & 0x3F) << 6) | (byte(offset + 3) & 0x3F);
            return 4;
        default: *code_point = 0xFFFD; return 1;
    }
}

// Only the ends are looked at, so a long text costs no more than its blanks. An end byte is judged
// without decoding when it is ASCII, or when no white-space character can start or end with it:
// above ASCII they start with 0xC2 (U+0085, U+00A0), 0xE1 (U+1680), 0xE2 (U+2000..U+205F) or 0xE3
// (U+3000), and end with 0x80..0x8A, 0x9F, 0xA0, 0xA8, 0xA9 or 0xAF; a Korean syllable mostly not.
std::string_view trim_unicode_space(std::string_view text) {
    const auto is_ascii_space = [](unsigned char c) {
        return c == 0x20 || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
    };
    const auto may_start_space = [](unsigned char c) { return c == 0xC2 || (c >= 0xE1 && c <= 0xE3); };
    const auto may_end_space = [](unsigned char c) {
        return c <= 0x8A || c == 0x9F || c == 0xA0 || c == 0xA8 || c == 0xA9 || c == 0xAF;
    };
    while (!text.empty()) {
        const auto first = static_cast<unsigned char>(text.front());
        const std::size_t length = first < 0x80             ? (is_ascii_space(first) ? 1 : 0)
                                   : may_start_space(first) ? leading_space_length(text)
                                                            : 0;
        if (length == 0) break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        const std::size_t length = last < 0x80           ? (is_ascii_space(last) ? 1 : 0)
                                   : may_end_space(last) ? trailing_space_length(text)
                                                         : 0;
        if (length == 0) break;
        text.remove_suffix(length);
    }
    return text;
}

std::string remove_unicode_space(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t c = 0;
        const std::size_t length = decode_utf8_at(text, offset, &c);
        if (!is_unicode_space(c)) kept.append(text.substr(offset, length));
        offset += length;
    }
    return kept;
}

std::size_t leading_space_length(std::string_view text) {
    if (text.empty()) return 0;
    char32_t c = 0;
    const std::size_t length = decode_utf8_at(text, 0, &c);
    return is_unicode_space(c) ? length : 0;
}

std::size_t trailing_space_length(std::string_view text) {
    if (text.empty()) return 0;
    // The last character starts at most three continuation bytes before the end. Read from there it
    // must end exactly at the end: otherwise the last byte is a stray one, which is no white space.
    std::size_t start = text.size() - 1;
    for (int steps = 0; steps < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80; ++steps) {
        --start;
    }
    char32_t c = 0;
    const std::size_t length = decode_utf8_at(text, start, &c);
    return start + length == text.size() && is_unicode_space(c) ? length : 0;
}

std::string repair_utf8(std::string_view bytes) {
    std::string repaired;
    repaired.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const int length = sequence_length(bytes, at);
        if (length > 0) {
            repaired.append(bytes.substr(at, static_cast<std::size_t>(length)));
            at += static_cast<std::size_t>(length);
        } else {
            repaired.append(UTF8_REPLACEMENT_CHARACTER);
            at += static_cast<std::size_t>(-length);
        }
    }
    return repaired;
}

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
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
