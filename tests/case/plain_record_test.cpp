// The quick reading of a list element whose members are all plain strings: what it reads is what
// the full reading of the case file reads, and everything else is left to the full reading.

#include "case/plain_record.h"
#include "case/case_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 5> ROW_MEMBERS{"name", "remaining_qty", "contract_unit_price", "bid_unit_price",
                                                      "adjustment_unit_price"};

// The row as the whole case file reader reads it, from a document holding just that row.
semir::ItemRowTexts fully_read(const std::string& row) {
    const std::string document =
        R"({"item": {"rows": [)" + row + R"(], "incidental_expense_rate": "0", "applicable_price_base": "1"}})";
    return semir::parse_case_text(document).item->rows.at(0);
}

TEST(PlainRecord, ReadsWhatTheFullReaderReads) {
    const std::vector<std::string> rows = {
        R"({"name":"철근 SD400","remaining_qty":"1.5","contract_unit_price":"90","bid_unit_price":"100","adjustment_unit_price":"110"})",
        // pretty-printed, members in another order, texts the decimal reader will refuse
        "{\n  \"adjustment_unit_price\" : \"1,100\",\n\t\"bid_unit_price\":\"x\", \"name\": \"\",\r\n"
        "  \"contract_unit_price\": \" 90 \", \"remaining_qty\": \"-0\"\n}",
        // DEL, a character of four bytes, a name longer than a word, a single quote
        "{\"name\":\"a\x7f\xF0\x9F\x93\x84 레미콘 25-24-150 "
        "'특'\",\"remaining_qty\":\"1\",\"contract_unit_price\":\"1\","
        "\"bid_unit_price\":\"1\",\"adjustment_unit_price\":\"1\"}",
    };
    for (const std::string& row : rows) {
        std::array<std::string_view, 5> values;
        ASSERT_TRUE(semir::read_plain_record(row, ROW_MEMBERS, values)) << row;
        const semir::ItemRowTexts full = fully_read(row);
        const semir::ItemRowTexts quick{std::string(values[0]), std::string(values[1]), std::string(values[2]),
                                        std::string(values[3]), std::string(values[4])};
        EXPECT_EQ(quick, full) << row;
    }
}

// Each of these goes to the full reader, which reads it (an escape, blanks around the object) or
// refuses it with the member's name.
TEST(PlainRecord, LeavesEverythingElseToTheFullReader) {
    const std::string head = R"("remaining_qty":"1","contract_unit_price":"1","bid_unit_price":"1",)";
    const std::vector<std::string> rows = {
        "{" + head + R"("adjustment_unit_price":"1","name":"a\"b"})",               // escaped quote
        "{" + head + R"("adjustment_unit_price":"1","name":"\uAC00"})",             // escaped character
        "{" + head + R"("adjustment_unit_price":1,"name":"a"})",                    // a JSON number
        "{" + head + R"("adjustment_unit_price":null,"name":"a"})",                 // null
        "{" + head + R"("name":"a"})",                                              // a member missing
        "{" + head + R"("adjustment_unit_price":"1","name":"a","note":"x"})",       // a member no row has
        "{" + head + R"("adjustment_unit_price":"1","name":"a","name":"b"})",       // a member twice
        "{" + head + "\"adjustment_unit_price\":\"1\",\"name\":\"a\tb\"}",          // a raw tab inside a string
        "{" + head + "\"adjustment_unit_price\":\"1\",\"name\":\"a\xFF\"}",         // not UTF-8
        "{" + head + "\"adjustment_unit_price\":\"1\",\"name\":\"\xED\xA0\x80\"}",  // an encoded surrogate
        "{" + head + R"("adjustment_unit_price":"1","name":"a",})",                 // a comma before the end
        "{" + head + R"("adjustment_unit_price":"1","name":"a"} )",                 // a blank after the object
        "{" + head + R"("adjustment_unit_price":"1","name":"a"}{})",                // more after the object
        "{" + head + R"("adjustment_unit_price":"1","name":"a)",                    // a string that never closes
        "{" + head + R"("adjustment_unit_price":"1","name":"a")",                   // an object that never closes
        "{" + head + R"("adjustment_unit_price" "1","name":"a"})",                  // no colon
        "[" + head + R"("adjustment_unit_price":"1","name":"a"])",                  // not an object
        "",
    };
    for (const std::string& row : rows) {
        std::array<std::string_view, 5> values;
        EXPECT_FALSE(semir::read_plain_record(row, ROW_MEMBERS, values)) << row;
    }
}

}  // namespace
