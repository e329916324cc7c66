// Cutting one list out of a JSON file: the elements handed out one by one and the rest of the
// document with the list emptied; text that cannot be cut is refused rather than misread.

#include "cli/json_list_stream.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using semir::cli::JsonListFile;
using semir::cli::JsonListStreamOutcome;

// Runs JsonListFile over small JSON texts and checks what it hands out. The helper cut() writes a
// text to a temporary file, reads it with a list path and gathers the outcome, the elements, their
// positions and the remaining document into one Cut, which the tests compare with literals. The
// tests cover lists that can be cut, positions, input larger than one read block, malformed text
// and paths that cannot be read.
struct Cut {
    JsonListStreamOutcome outcome;
    std::vector<std::string> elements;
    std::vector<std::size_t> positions;
    std::string rest;
};

Cut cut(const std::string& text, const std::vector<std::string_view>& path = {"item", "rows"}) {
    // Declared before the file so that it is destroyed after it: the reader is gone before its
    // folder is.
    const semir::test::TempDir folder("semir-list-stream");
    const JsonListFile file(folder.write_file("case.json", text));
    Cut result;
    result.outcome = file.read(
        path,
        [&](std::string_view element, std::size_t position) {
            // The padding after each element is readable (ASan checks it).
            volatile char last = element.data()[element.size() + semir::cli::JSON_ELEMENT_PADDING - 1];
            (void)last;
            // The view is copied into a string, so the later checks do not depend on how long the
            // reader keeps its buffer.
            result.elements.emplace_back(element);
            result.positions.push_back(position);
        },
        &result.rest);
    return result;
}

TEST(JsonListStream, HandsOutTheElementsAndKeepsTheRest) {
    struct Case {
        const char* label;
        std::string text;
        std::vector<std::string> elements;
        std::string rest;
    };
    const Case cases[] = {
        {"rows among other members",
         R"({"context": {"rows": [1]}, "item": {"a": "1", "rows": [ {"x": "1"} , {"x": "2"}
], "b": "2"}})",
         {R"({"x": "1"})", R"({"x": "2"})"},
         R"({"context": {"rows": [1]}, "item": {"a": "1", "rows": [], "b": "2"}})"},
        {"brackets, commas and escaped quotes inside strings",
         R"({"item": {"rows": [{"name": "a ] } , [ \" \\"}, {"name": "\\\\\"]"}]}})",
         {R"({"name": "a ] } , [ \" \\"})", R"({"name": "\\\\\"]"})"},
         R"({"item": {"rows": []}})"},
        {"elements of every kind",
         R"({"item": {"rows": [1, -2.5e3 ,"x",true,null,[[]],{"n":{"m":[1]}}]}})",
         {"1", "-2.5e3", R"("x")", "true", "null", "[[]]", R"({"n":{"m":[1]}})"},
         R"({"item": {"rows": []}})"},
        {"empty list", R"({"item": {"rows": [ ]}})", {}, R"({"item": {"rows": []}})"},
        {"a list elsewhere is left in place",
         R"({"service": {"rows": [1]}, "rows": [2]})",
         {},
         R"({"service": {"rows": [1]}, "rows": [2]})"},
        {"a name written with escapes is read whole",
         R"({"item": {"r\u006fws": [1]}})",
         {},
         R"({"item": {"r\u006fws": [1]}})"},
        {"a member name that is a value",
         R"({"item": {"x": "rows", "rows": [3]}})",
         {"3"},
         R"({"item": {"x": "rows", "rows": []}})"},
        {"the list given twice",
         R"({"item": {"rows": [1], "rows": [2]}})",
         {"1", "2"},
         R"({"item": {"rows": [], "rows": []}})"},
        {"not an object at the top", R"([{"item": {"rows": [1]}}])", {}, R"([{"item": {"rows": [1]}}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Cut result = cut(c.text);
        // DONE is expected even where the path leads to no list; such a text yields no elements
        // and an unchanged rest.
        EXPECT_EQ(result.outcome, JsonListStreamOutcome::DONE);
        EXPECT_EQ(result.elements, c.elements);
        EXPECT_EQ(result.rest, c.rest);
    }
}

TEST(JsonListStream, PositionsCountFromZeroInEachList) {
    const Cut result = cut(R"({"item": {"rows": [1, 2], "rows": [3]}})");
    // The third element is the first of the second list, so its position is 0 again, not 2.
    EXPECT_EQ(result.positions, (std::vector<std::size_t>{0, 1, 0}));
}

// Elements far longer than a block of the reading, and lists of many elements, cut the same.
TEST(JsonListStream, ElementsAcrossBlocks) {
    const std::string long_name(700 * 1024, 'x');
    std::string text = R"({"item": {"rows": [{"name": ")" + long_name + R"("}, )";
    std::vector<std::string> expected{R"({"name": ")" + long_name + R"("})"};
    for (int i = 0; i < 50000; ++i) {
        // Each string begins with an escaped quote, as in {"n": "\"7"}, so a reader that lost
        // track of a backslash between two blocks would end the string too early.
        expected.push_back(R"({"n": "\")" + std::to_string(i) + R"("})");
        // The last element gets no comma, since a trailing one makes the list uncuttable.
        text += expected.back() + (i + 1 < 50000 ? ",\n " : "");
    }
    text += R"(], "tail": "t"}})";
    const Cut result = cut(text);
    EXPECT_EQ(result.outcome, JsonListStreamOutcome::DONE);
    EXPECT_EQ(result.elements, expected);
    // The tail member shows that copying of the rest resumes after a list spanning many blocks.
    EXPECT_EQ(result.rest, R"({"item": {"rows": [], "tail": "t"}})");
}

TEST(JsonListStream, TextThatCannotBeCutIsRefused) {
    // Forty balanced brackets: the nesting itself is well formed, so depth is the only ground for
    // refusing it.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    for (const std::string& text : std::vector<std::string>{
             R"({"item": {"rows": [1,]}})",  // an element missing
             R"({"item": {"rows": [,1]}})",
             R"({"item": {"rows": [1 2]}})",  // a comma missing
             R"({"item": {"rows": [{"a": 1} {"a": 2}]}})",
             R"({"item": {"rows": [1}})",       // closed by the wrong bracket
             R"({"item": {"rows": [{"a": 1])",  // the file ends inside the list
             R"({"item": {"rows": [{"a": "1)", R"({"item": {"rows": [12)",
             R"({"item": {"rows": [)" + deep + "]}}",  // nested deeper than any record
             R"({"item": ]})",                         // a bracket closing what it did not open
         }) {
        SCOPED_TRACE(text);
        // Only the outcome is checked; nothing here settles which elements were handed out before
        // the refusal.
        EXPECT_EQ(cut(text).outcome, JsonListStreamOutcome::NOT_CUTTABLE);
    }
}

TEST(JsonListStream, MissingFileIsUnreadable) {
    const semir::test::TempDir folder("semir-list-stream");
    // The second path is a directory, which POSIX lets a program open for reading although it has
    // no bytes to read, so it must be refused just like the missing file.
    for (const auto& path : {folder / "none.json", folder.path()}) {
        const JsonListFile file(path);
        EXPECT_FALSE(file.is_open());
        // Reading after a failed open must report UNREADABLE, here with no string given for the
        // rest.
        EXPECT_EQ(file.read(
                      {"item", "rows"}, [](std::string_view, std::size_t) {}, nullptr),
                  JsonListStreamOutcome::UNREADABLE);
    }
}

}  // namespace
