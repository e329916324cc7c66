// The quick reading of a list element whose members are all plain strings: what it reads is what
// the full reading of the case file reads, and everything else is left to the full reading.

#include "case/plain_record.h"
#include "case/case_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 5> ROW_MEMBERS{"name", "remaining_qty", "contract_unit_price", "bid_unit_price",
                                                      "adjustment_unit_price"};
constexpr std::uint32_t ALL_FIVE = 0b11111;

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
        ASSERT_TRUE(semir::read_plain_record(row, ROW_MEMBERS, ALL_FIVE, values)) << row;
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
        EXPECT_FALSE(semir::read_plain_record(row, ROW_MEMBERS, ALL_FIVE, values)) << row;
    }
}

// An element as the list stream hands it over: its text followed by the padding the parser may read.
std::string_view padded(std::string& storage, const std::string& element) {
    storage = element + std::string(64, ' ');
    return std::string_view(storage).substr(0, element.size());
}

// The case file's own quick reading of list elements, as semir-cli reads long lists: an element that
// leaves out members its record may lack (a row's 순번, 규격, 단위; a job's unit and quantities, whose
// defaults are not empty) is read as the full reader reads it, and one that gives them, in any order.
TEST(PlainRecord, ElementsWithoutTheOptionalMembersReadAsTheFullReaderReadsThem) {
    const std::string needed =
        R"("remaining_qty":"1.5","contract_unit_price":"90","bid_unit_price":"100","adjustment_unit_price":"110")";
    const std::vector<std::string> rows = {
        R"({"name":"철근",)" + needed + "}",
        R"({"seq":"3","name":"철근","spec":"SD400","unit":"톤",)" + needed + "}",
        R"({"unit":"톤","name":"철근",)" + needed + R"(,"seq":""})",
        R"({"name":"철근","spec":"D13",)" + needed + "}",
    };
    std::string storage;
    for (const std::string& row : rows) {
        semir::ListElementReader reader("사례");
        const std::optional<semir::ItemRowTexts> quick = reader.item_row(padded(storage, row), 0);
        ASSERT_TRUE(quick.has_value()) << row;
        EXPECT_EQ(*quick, fully_read(row)) << row;
    }

    const std::string job_needed =
        R"("name":"기술사","total_quantity":"10","contract_time_price":"1","contract_book_price":"1",)"
        R"("adjustment_time_price":"2")";
    const std::vector<std::string> jobs = {
        "{" + job_needed + "}",
        "{" + job_needed + R"(,"unit":"일","actual_quantity":"3"})",
        R"({"completed_quantity":"4",)" + job_needed + "}",
    };
    for (const std::string& job : jobs) {
        semir::ListElementReader reader("사례");
        const std::optional<semir::JobTexts> quick = reader.job(padded(storage, job), 0);
        ASSERT_TRUE(quick.has_value()) << job;
        const semir::AdjustmentCase full = semir::parse_case_text(R"({"service": {"trackings": [)" + job + "]}}");
        EXPECT_EQ(*quick, full.service->trackings.at(0)) << job;
    }
}

// Leaving out a member the record needs still goes to the full reader, which names it.
TEST(PlainRecord, ANeededMemberMissingIsLeftToTheFullReader) {
    constexpr std::array<std::string_view, 3> names{"seq", "name", "unit"};
    constexpr std::uint32_t only_name = 0b010;
    std::array<std::string_view, 3> values;
    ASSERT_TRUE(semir::read_plain_record(R"({"name":""})", names, only_name, values));
    EXPECT_EQ(values[0].data(), nullptr);  // not given
    EXPECT_NE(values[1].data(), nullptr);  // given, empty
    EXPECT_EQ(values[2].data(), nullptr);
    EXPECT_FALSE(semir::read_plain_record(R"({"seq":"1","unit":"m"})", names, only_name, values));
}

}  // namespace
