#include "platform/utf8_text.h"

#include <cstdint>

namespace semir {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// Length of the well-formed sequence starting at `at`, or the negated count of bytes that form the
// longest ill-formed prefix (at least one) to be replaced by one U+FFFD.
int sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(text[at + offset]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (at + static_cast<std::size_t>(i) >= text.size()) return -i;
        const unsigned char next = byte(static_cast<std::size_t>(i));
        const bool fits = (i == 1) ? (next >= low && next <= high) : is_continuation(next);
        if (!fits) return -i;
    }
    return length;
}

// Decodes the code point of a well-formed sequence of `length` bytes.
char32_t decode(std::string_view text, std::size_t at, int length) {
    const auto byte = [&](int offset) {
        return static_cast<char32_t>(static_cast<unsigned char>(text[at + static_cast<std::size_t>(offset)]));
    };
    switch (length) {
    case 1: return byte(0);
    case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
        return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

// Calls `visit(offset, length, is_space)` for each character; ill-formed bytes count as one
// non-space character each.
template <typename Visit>
void for_each_character(std::string_view text, Visit visit) {
    std::size_t at = 0;
    while (at < text.size()) {
        const int length = sequence_length(text, at);
        if (length > 0) {
            visit(at, static_cast<std::size_t>(length), is_unicode_space(decode(text, at, length)));
            at += static_cast<std::size_t>(length);
        } else {
            visit(at, std::size_t{1}, false);
            at += 1;
        }
    }
}

}  // namespace

std::string repair_utf8(std::string_view bytes) {
    std::string repaired;
    repaired.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const int length = sequence_length(bytes, at);
        if (length > 0) {
            repaired.append(bytes.substr(at, static_cast<std::size_t>(length)));
            at += static_cast<std::size_t>(length);
        } else {
            repaired.append(kReplacement);
            at += static_cast<std::size_t>(-length);
        }
    }
    return repaired;
}

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::size_t leading_space_length(std::string_view text) {
    if (text.empty()) return 0;
    const int length = sequence_length(text, 0);
    if (length <= 0 || !is_unicode_space(decode(text, 0, length))) return 0;
    return static_cast<std::size_t>(length);
}

std::string trim_unicode_space(std::string_view text) {
    std::size_t first = text.size();
    std::size_t end = 0;
    for_each_character(text, [&](std::size_t at, std::size_t length, bool space) {
        if (space) return;
        if (first == text.size()) first = at;
        end = at + length;
    });
    if (first == text.size()) return {};
    return std::string(text.substr(first, end - first));
}

std::string remove_unicode_space(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for_each_character(text, [&](std::size_t at, std::size_t length, bool space) {
        if (!space) kept.append(text.substr(at, length));
    });
    return kept;
}

}  // namespace semir
