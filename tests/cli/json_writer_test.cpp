// The streaming JSON writer: structure, escaping, and text that is not UTF-8.

#include "cli/json_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using semir::cli::JsonWriter;

std::string written_string(std::string_view value) {
    std::string out;
    JsonWriter(out).string(value);
    return out;
}

TEST(JsonWriter, NestsWithCommasOnlyBetweenValues) {
    std::string out;
    JsonWriter w(out);
    w.begin_object();
    w.key("a");
    w.begin_array();
    w.integer(-1);
    w.string("x");
    w.boolean(true);
    w.null();
    w.begin_array();
    w.end_array();
    w.end_array();
    w.key("b");
    w.begin_object();
    w.end_object();
    w.end_object();
    EXPECT_EQ(out, R"({"a":[-1,"x",true,null,[]],"b":{}})");
}

TEST(JsonWriter, EscapesTextAndReplacesBytesThatAreNotUtf8) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"물가변동 B'' \"인용\" \\", R"("물가변동 B'' \"인용\" \\")"},
        {"tab\tline\nfeed\x01\x1f", R"("tab\tline\nfeed\u0001\u001f")"},
        {"\xF0\x9F\x93\x84 U+1F4C4", "\"\xF0\x9F\x93\x84 U+1F4C4\""},
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},                                                       // a byte that never starts a character
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an encoded surrogate
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // an overlong form of '/'
        {"end\xEB\xAC", "\"end\xEF\xBF\xBD\xEF\xBF\xBD\""},            // a character cut short
    };
    for (const Case& c : cases) {
        const std::string out = written_string(c.input);
        EXPECT_EQ(out, c.expected);
        EXPECT_TRUE(nlohmann::json::accept(out)) << out;
    }
}

// Text is checked eight bytes at a time: a character that needs escaping, or bytes that are not UTF-8,
// are found at every place in a word and in the bytes after the last whole word, among ASCII letters
// and among Korean syllables alike.
TEST(JsonWriter, FindsWhatNeedsEscapingAtEveryPlaceOfALongText) {
    struct Special {
        std::string text;
        std::string written;
    };
    const std::vector<Special> specials = {
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\x1f", "\\u001f"},
        {"\n", "\\n"},
        {"\x7f", "\x7f"},                                          // DEL is printable for JSON
        {"\xFF", "\xEF\xBF\xBD"},                                  // not UTF-8
        {"\xEA\xB0\x80", "\xEA\xB0\x80"},                          // a Korean syllable
        {"\xED\x9E\xA3", "\xED\x9E\xA3"},                          // the last one
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
        {"\xEB\xAC", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a syllable cut short: each byte replaced
    };
    struct Plain {
        std::string text;
        std::size_t character_bytes;  // the special goes between whole characters
    };
    const std::vector<Plain> plains = {
        {"", 1},  // short texts, read in pieces smaller than a word
        {"ab", 1},
        {"abcdef", 1},
        {"abcdefghijklmnopqrstu", 1},  // 21 bytes: two words and five more
        {"\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4\xEB\x9D\xBC\xEB\xA7\x88\xEB\xB0\x94\xEC\x82\xAC", 3},  // 가나다라마바사
    };
    for (const auto& [plain, step] : plains) {
        for (const Special& special : specials) {
            for (std::size_t at = 0; at <= plain.size(); at += step) {
                const std::string input = plain.substr(0, at) + special.text + plain.substr(at);
                EXPECT_EQ(written_string(input), "\"" + plain.substr(0, at) + special.written + plain.substr(at) + "\"")
                    << "at " << at;
            }
        }
    }
}

// Names written in the code go out as they are; a name that comes from data is escaped like any text.
TEST(JsonWriter, EscapesKeysThatComeFromData) {
    std::string out;
    JsonWriter w(out);
    w.begin_object();
    w.key("plain_name");
    w.integer(1);
    w.dynamic_key("노무 \"A\"\n");
    w.integer(2);
    w.end_object();
    EXPECT_EQ(out, R"({"plain_name":1,"노무 \"A\"\n":2})");
}

TEST(JsonWriter, AFinishedValueTakesItsPlaceAmongTheOthers) {
    for (const bool drained : {false, true}) {
        std::string buffer;
        std::string text;
        JsonWriter w =
            drained ? JsonWriter(buffer, [&](std::string_view piece) { text += piece; }) : JsonWriter(buffer);
        w.begin_array();
        w.integer(1);
        w.raw_value(R"([2,{"a":3}])");
        w.null();
        w.end_array();
        text += buffer;
        EXPECT_EQ(text, R"([1,[2,{"a":3}],null])") << (drained ? "drained" : "kept");
    }
}

TEST(JsonWriter, HandsOverLargeTextInPiecesThatJoinUp) {
    std::string buffer;
    std::string drained;
    int pieces = 0;
    JsonWriter w(buffer, [&](std::string_view piece) {
        drained += piece;
        ++pieces;
    });
    w.begin_array();
    for (int i = 0; i < 20000; ++i) {
        w.begin_object();
        w.key("row");
        w.integer(i);
        w.end_object();
    }
    w.end_array();
    drained += buffer;
    EXPECT_GT(pieces, 1);
    const auto parsed = nlohmann::json::parse(drained);
    ASSERT_EQ(parsed.size(), 20000u);
    EXPECT_EQ(parsed[19999]["row"], 19999);
}

}  // namespace
