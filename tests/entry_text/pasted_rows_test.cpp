// Blocks copied from a spreadsheet into the item and job tables: all rows or none, the first bad line
// named by its number.

#include "entry_text/pasted_rows.h"
#include "case/engine_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace semir {
namespace {

// A case describes either a success or a refusal. An empty error means the rows in names are
// expected, and a non-empty one means the whole block must be refused with exactly that message.
struct PasteCase {
    // Also becomes the suffix of the gtest test name, so it must be unique in the suite and use
    // only letters, digits and underscores.
    const char* name;
    std::string text;
    std::vector<std::string> names;  // the rows read, by name
    std::string error;               // or the whole message of the refusal
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// PasteCase.
void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.name; }

class ItemPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(ItemPaste, ReadsEveryRowOrNone) {
    const PasteCase& c = GetParam();
    // heading_only leaves both names and error empty, so it comes past this branch and must give
    // an empty list, not an exception.
    if (!c.error.empty()) {
        try {
            (void)read_pasted_item_rows(c.text);
            // FAIL records the failure and returns from the test body. Only InputError is caught
            // below, so another exception type also fails the case.
            FAIL() << "accepted";
        } catch (const InputError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
        return;
    }
    std::vector<std::string> names;
    for (const ItemRow& row : read_pasted_item_rows(c.text)) names.push_back(row.name);
    EXPECT_EQ(names, c.names);
}

const std::string kHeading = "품명\t잔여수량\t계약단가(a)\t입찰시단가(b)\t물가변동시단가(c)\n";

std::string six_good_lines() {
    std::string text;
    for (int i = 1; i <= 6; ++i) text += "품목" + std::to_string(i) + "\t1\t100\t100\t110\n";
    return text;
}

// Empty cells past the fifth are dropped, but a filled sixth cell makes the row too long. In
// line_numbers_count_blank_lines the leading tab still leaves five cells, so the complaint is the
// empty name, and the blank second line counts towards the 3.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ItemPaste,
    ::testing::Values(
        PasteCase{"good", "철근 D13\t12.5\t90\t100\t110\n레미콘\t3\t105\t100\t110", {"철근 D13", "레미콘"}, ""},
        PasteCase{"heading_skipped", kHeading + "철근\t1\t90\t100\t110\n", {"철근"}, ""},
        PasteCase{"windows_line_ends", "철근\t1\t90\t100\t110\r\n레미콘\t1\t90\t100\t110\r\n", {"철근", "레미콘"}, ""},
        PasteCase{"trailing_and_inner_blank_lines",
                  "철근\t1\t90\t100\t110\n\n\t\t\n레미콘\t1\t90\t100\t110\n\n",
                  {"철근", "레미콘"},
                  ""},
        PasteCase{"thousands_separators_and_quotes",
                  "\"H형강 200×200, \"\"SS275\"\"\"\t1,200\t\"1,234,500\"\t1,000\t1,100\n",
                  {"H형강 200×200, \"SS275\""},
                  ""},
        PasteCase{"trailing_empty_cells", "철근\t1\t90\t100\t110\t\t\n", {"철근"}, ""},
        PasteCase{"heading_only", kHeading, {}, ""},
        PasteCase{"bad_number_on_line_7",
                  kHeading + six_good_lines().substr(0, six_good_lines().rfind("품목6")) +
                      "품목6\t1\t90\t1OO\t110\n품목7\t1\t1\t1\t1\n",
                  {},
                  "7번째 줄: 입찰시단가(b)에는 숫자만 입력해주세요"},
        PasteCase{"line_numbers_count_blank_lines",
                  "철근\t1\t90\t100\t110\r\n\r\n\t레미콘\t1\t90\t100\n",
                  {},
                  "3번째 줄: 품명을 입력해주세요"},
        PasteCase{"zero_bid_price", "철근\t1\t90\t0.00\t110\n", {}, "1번째 줄: 입찰시단가(b)는 0이 될 수 없습니다"},
        PasteCase{
            "too_few_cells",
            "철근\t1\t90\t100\n",
            {},
            "1번째 줄: 칸이 4개입니다 (품명, 잔여수량, 계약단가, 입찰시단가, 물가변동시단가 순서의 5칸이어야 합니다)"},
        PasteCase{
            "too_many_cells",
            "철근\t1\t90\t100\t110\t비고\n",
            {},
            "1번째 줄: 칸이 6개입니다 (품명, 잔여수량, 계약단가, 입찰시단가, 물가변동시단가 순서의 5칸이어야 합니다)"}),
    [](const ::testing::TestParamInfo<PasteCase>& param_info) { return std::string(param_info.param.name); });

// The second job has six cells: its blank unit becomes 개월 and the three quantities left off become
// zero. The heading line adds no job.
TEST(PersonnelPaste, PerformedQuantitiesMayBeLeftOffAndUnitDefaults) {
    const auto jobs = read_pasted_personnel_rows(
        "직종명\t단위\t전체수량(D)\t계약체결단가(A)\t계약내역서단가(B)\t조정기준일단가(C)\t계획투입\t실투입\t기성누계\n"
        "책임건설사업관리기술인\t개월\t24\t9,500,000\t9,000,000\t9,800,000\t6\t5\t5\n"
        "보조\t\t12\t5000000\t4800000\t5100000\n");
    // Stops the test here on a wrong count, since the lines below index both jobs.
    ASSERT_EQ(jobs.size(), 2U);
    EXPECT_EQ(jobs[0].contract_time_price, Decimal(9500000));
    EXPECT_EQ(jobs[0].completed_quantity, Decimal(5));
    EXPECT_EQ(jobs[1].unit, "개월");
    EXPECT_TRUE(jobs[1].planned_quantity.is_zero());
    EXPECT_TRUE(jobs[1].completed_quantity.is_zero());
}

// Five cells are one short of the minimum of six. In the last case the seventh cell holds a single
// space: it is neither dropped nor read as zero, but refused as not a number.
TEST(PersonnelPaste, RefusesAsTheJobFormDoes) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"보조\t개월\t12\t0\t4800000\t5100000\n", "1번째 줄: 계약체결당시조사단가(A)는 0이 될 수 없습니다"},
        {"보조\t개월\t12\t5000000\t4800000\n",
         "1번째 줄: 칸이 5개입니다 (직종명, 단위, 전체수량, 계약체결단가, "
         "계약내역서단가, 조정기준일단가, 계획투입, 실투입, 기성누계 순서의 "
         "6~9칸이어야 합니다)"},
        {"보조\t개월\t12\t5000000\t4800000\t5100000\t \n", "1번째 줄: 계획투입수량에는 숫자만 입력해주세요"},
    };
    for (const auto& c : cases) {
        try {
            (void)read_pasted_personnel_rows(c.text);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const InputError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

}  // namespace
}  // namespace semir
