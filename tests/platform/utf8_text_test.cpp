// The one UTF-8 reading every part of the program shares: which bytes form a character, what they
// decode to, and white space trimmed from the ends of a text.

#include "platform/text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8Text, ASequenceIsWellFormedOnlyInItsShortestFormAndWithinUnicode) {
    struct Case {
        std::string bytes;
        std::size_t length;   // 0: not well-formed
        char32_t code_point;  // what decode_utf8_at gives for the first character
    };
    const std::vector<Case> cases = {
        {"a", 1, U'a'},
        {"\x7f", 1, 0x7F},
        {"\xC3\xA9", 2, 0xE9},
        {"\xEA\xB0\x80", 3, 0xAC00},  // 가
        {"\xEF\xBF\xBD", 3, 0xFFFD},  // U+FFFD written out is a character like any other
        {"\xF0\x9F\x93\x84", 4, 0x1F4C4},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC0\xA0", 0, 0xFFFD},  // overlong space
        {"\xC1\xBF", 0, 0xFFFD},
        {"\xE0\x80\xA0", 0, 0xFFFD},      // overlong
        {"\xF0\x80\x80\xA0", 0, 0xFFFD},  // overlong
        {"\xED\xA0\x80", 0, 0xFFFD},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0xFFFD},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0xFFFD},
        {"\xEA\xB0", 0, 0xFFFD},  // cut short
        {"\xEA"
         "a",
         0, 0xFFFD},          // continuation missing
        {"\x80", 0, 0xFFFD},  // a stray continuation byte
        {"\xFF", 0, 0xFFFD},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(semir::utf8_sequence_length(c.bytes, 0), c.length) << testing::PrintToString(c.bytes);
        char32_t decoded = 0;
        EXPECT_EQ(semir::decode_utf8_at(c.bytes, 0, &decoded), c.length == 0 ? 1u : c.length);
        EXPECT_EQ(decoded, c.code_point) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8Text, TrimmingRemovesUnicodeWhiteSpaceAtTheEndsOnly) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const std::vector<Case> cases = {
        {" \t\u3000\u00a0\u2003가 나\u2028\r\n", "가 나"},
        {"\u00A0\u3000\t 상반기 \u2003\n", "상반기"},
        {"\u3000\u3000", ""},
        {"", ""},
        {"가", "가"},
        {"a\u200Bb", "a\u200Bb"},                      // a zero-width space is no white space
        {"가\xE3\x80", "가\xE3\x80"},                  // a broken tail is not white space
        {"\xC0\xA0가\xC0\xA0", "\xC0\xA0가\xC0\xA0"},  // nor is an overlong space
        {"\x80\u3000", "\x80"},                        // a stray byte before a real space
        {"\u3000\x80", "\x80"},                        // a space whose bytes are followed by a stray one
        {"\xE3\x80\x80\x80", "\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(semir::trim_unicode_space(c.text), c.trimmed) << testing::PrintToString(c.text);
    }
    // Every white-space character goes, at either end, whatever its first and last bytes.
    int spaces = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (!semir::is_unicode_space(c)) continue;
        ++spaces;
        std::string space;
        semir::append_utf8(space, c);
        EXPECT_EQ(semir::trim_unicode_space(space + "가" + space), "가") << testing::PrintToString(space);
    }
    EXPECT_EQ(spaces, 29);  // as Python's str.isspace() counts them
}

}  // namespace
