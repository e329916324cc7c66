// The case file: what is saved opens again as the same texts, and a damaged file is refused with the
// member named.

#include "case/case_file.h"
#include "platform/documents/atomic_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace semir;

std::string read_text(const std::filesystem::path& path) {
    // Binary mode gives the bytes as they are on disk, without line end conversion, so the layout
    // checks see what was written. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A case with every field set, texts as a user leaves them mid-work.
AdjustmentCase full_case() {
    AdjustmentCase adjustment;
    CaseContext& context = adjustment.context;
    context.project_name = "○○지구 도로개설공사 \"1공구\"";
    context.contractor_name = "△△건설(주)";
    context.law_mode = "국가계약법";
    context.contract_kind = "수의계약";
    context.bid_date = "2023-12-1";  // half typed
    context.contract_date = "2024-01-01";
    context.contract_amount = "1234567890123456789012345678901234567890";  // 40 digits
    context.last_adjustment_date = "";                                     // no previous adjustment
    context.adjustment_base_date = "2024-0";                               // half typed
    context.advance_payment_rate = "0.3";
    context.advance_payment_amount = "1,000,000";
    context.is_disaster_exception = true;
    context.reviewer_title = "감독관";
    context.reviewer_name = "홍길동";

    ItemSection& item = adjustment.item.emplace();
    item.applicable_price_base = "7,106,594";
    item.incidental_expense_rate = "";
    for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string(i);
        // Every seventh row, beginning with row 0, has an empty last text and the others end in a
        // tab, so a save that trims texts or drops empty ones would break the comparison. The
        // members after these five keep their defaults.
        item.rows.push_back({"레미콘 25-24-150 #" + n, n + ".5", "90", "100", i % 7 == 0 ? "" : "110\t"});
    }
    // Two rows of the bill with one name and two grades, each with its row there and its unit.
    item.rows[1].seq = "12";
    item.rows[1].spec = "SD400 D13";
    item.rows[1].unit = "톤";
    item.rows[2].seq = "13";
    item.rows[2].spec = "SD400 D16";
    item.rows[2].unit = "톤";
    // The loop numbered the names, so the name is copied to make the two rows share one. Reading
    // that matched rows by name would mix them up.
    item.rows[2].name = item.rows[1].name;

    IndexSection& index = adjustment.index.emplace();
    index.net_construction_cost = "1000";
    // The spaces around 800 are part of the text and must come back, as must "1e2" below.
    index.applicable_price_base = " 800 ";
    index.labor_base_index = "";
    index.industrial_accident_insurance_rate = "0.0373";
    index.index_method_in_contract = true;
    // The categories are deliberately out of order: a save or load that sorted them would not
    // compare equal.
    index.entries = {{CostCategory::D, "200", "110", "113.7"},
                     {CostCategory::B2, "0", "100", "140"},
                     {CostCategory::A, "300", "100", "1e2"}};

    ServiceSection& service = adjustment.service.emplace();
    // Not a number at all, yet it has to survive: saving must not parse or tidy amounts.
    service.vat_rate = "0.1.";
    // The empty second and last texts differ from what a tracking gets when the file leaves those
    // members out ("개월" and "0"). They must be written as empty texts, or they would read back as
    // the defaults.
    service.trackings = {{"상주기술자(건설)", "", "143.5", "7106594", "7106594", "7387304", "3", "2.5", ""}};
    service.direct_expense_items = {{"현장사무실 운영비", "0.03"}};

    SingleItemSection& single_item = adjustment.single_item.emplace();
    single_item.works_cost_total = "7,000,000,000";
    single_item.overhead_rate = "12.3%";
    single_item.materials = {{"철근", "SD400 D13", "톤", "210.3", "210,000,000", "880,000", "900,000", ""},
                             {"레미콘", "", "", "1", "2", "3", "4", "5"}};
    return adjustment;
}

TEST(CaseFile, SavedCaseOpensAsTheSameTexts) {
    const test::TempDir folder("semir-case-test");
    const AdjustmentCase original = full_case();
    const auto path = folder / "공사.semir";
    save_case_file(original, path);
    EXPECT_EQ(load_case_file(path), original);

    // Readable for a person: UTF-8 as is, two-space indents, the version first, an empty date null.
    const std::string text = read_text(path);
    // rfind with position 0 looks only at the start of the text, so this is a prefix check: it
    // fixes the order of the first members as well as the indentation.
    EXPECT_EQ(text.rfind("{\n  \"format_version\": 1,\n  \"context\": {\n    \"project_name\": ", 0), 0u)
        << text.substr(0, 80);
    EXPECT_NE(text.find("\"contractor_name\": \"△△건설(주)\""), std::string::npos);
    EXPECT_NE(text.find("\"last_adjustment_date\": null"), std::string::npos);
    EXPECT_NE(text.find("\"adjustment_base_date\": \"2024-0\""), std::string::npos);
    EXPECT_EQ(text.back(), '\n');

    // Saving again replaces the file with the new texts.
    AdjustmentCase changed = original;
    // The second case is much shorter than the first, so anything left of the longer file behind
    // it would make the load fail or differ.
    changed.item->rows.resize(1);
    changed.index.reset();
    save_case_file(changed, path);
    EXPECT_EQ(load_case_file(path), changed);
    // The folder holds the case file and nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no temporary left
}

TEST(CaseFile, OptionalMembersLeftOutReadAsAFreshWindowShowsThem) {
    // The version is left out here too, so a file without one must be accepted.
    const AdjustmentCase read = parse_case_text(R"({
        "context": {"contract_date": "2024-01-01", "last_adjustment_date": null},
        "item": {"applicable_price_base": "1억 2,000만", "incidental_expense_rate": "0",
                 "rows": [{"name": "철근", "remaining_qty": "1", "contract_unit_price": "1",
                           "bid_unit_price": "1", "adjustment_unit_price": "1"}]},
        "index": {"entries": [], "net_construction_cost": "1000", "applicable_price_base": "800"},
        "service": {"trackings": [{"name": "감리원", "total_quantity": "1", "contract_time_price": "2",
                                   "contract_book_price": "3", "adjustment_time_price": "4"}]}})");
    // Each expected section starts from a default object and sets only what the JSON gives; the
    // comparison therefore also checks that every member left out has its default value.
    CaseContext context;
    context.contract_date = "2024-01-01";
    EXPECT_EQ(read.context, context);
    // A file written before the bid date existed: a competitive contract whose bid date is not known,
    // and an index method the contract is not known to name.
    EXPECT_EQ(read.context.contract_kind, "경쟁입찰");
    EXPECT_EQ(read.context.bid_date, "");
    // A row saved before rows carried the bill's 순번, 규격 and 단위 reads with them empty; an amount
    // stays the text that was typed.
    ItemSection item;
    item.applicable_price_base = "1억 2,000만";
    item.rows = {{"철근", "1", "1", "1", "1"}};
    EXPECT_EQ(read.item, item);
    EXPECT_FALSE(read.single_item);  // a file written before the single-item section existed
    IndexSection index;
    index.net_construction_cost = "1000";
    index.applicable_price_base = "800";
    EXPECT_EQ(read.index, index);
    EXPECT_FALSE(read.index->index_method_in_contract);
    ServiceSection service;
    // The unit "개월" and the three closing zeros are not in the JSON; they are the defaults of a
    // tracking.
    service.trackings = {{"감리원", "개월", "1", "2", "3", "4", "0", "0", "0"}};
    EXPECT_EQ(read.service, service);
}

TEST(CaseFile, DamagedFilesAreRefusedNamingWhatIsWrong) {
    const std::string valid = case_file_text(full_case());
    struct Case {
        const char* label;
        std::string text;
        const char* message;
    };
    // Each message joins the name passed to the parser with the path of the member, list positions
    // counted from 0, as in 'service.trackings[0].name'. A null message means that only the
    // opening words are checked, not the row and column. An unknown member is refused, not
    // skipped.
    const Case cases[] = {
        {"truncated", valid.substr(0, valid.size() / 2), nullptr},
        {"not JSON", "세미르 사건 파일", "공사.semir가 올바른 JSON이 아닙니다 (1행 1열)"},
        {"empty", "", nullptr},
        {"version 99", R"({"format_version": 99, "context": {}})",
         "공사.semir 항목 'format_version': 지원하지 않는 형식 버전입니다: 99 (이 프로그램이 읽는 버전은 1부터 2까지)"},
        {"version as text", R"({"format_version": "1"})", "공사.semir 항목 'format_version': 정수여야 합니다"},
        {"number as a JSON number", R"({"context": {"contract_amount": 1000}})",
         "공사.semir 항목 'context.contract_amount': 숫자는 따옴표로 감싼 텍스트여야 합니다"},
        {"date as a JSON number", R"({"context": {"contract_date": 20240101}})",
         "공사.semir 항목 'context.contract_date': 날짜는 \"YYYY-MM-DD\" 형식의 텍스트 또는 null이어야 합니다"},
        {"name as a JSON number", R"({"service": {"trackings": [{"name": 7}]}})",
         "공사.semir 항목 'service.trackings[0].name': 텍스트여야 합니다"},
        {"rows not a list", R"({"item": {"rows": {}, "incidental_expense_rate": "0", "applicable_price_base": "1"}})",
         "공사.semir 항목 'item.rows': 목록([ ... ])이어야 합니다"},
        {"unknown section", R"({"format_version": 1, "report": {}})",
         "공사.semir 항목 'report': 알 수 없는 항목입니다"},
        {"material without b",
         R"({"single_item": {"works_cost_total": "1", "materials": [{"name": "철근", "remaining_qty": "1",
             "share_amount": "1", "contract_unit_price": "1", "adjustment_unit_price": "1"}]}})",
         "공사.semir 항목 'single_item.materials[0].bid_unit_price': 필수 항목이 없습니다"},
        {"required member missing",
         R"({"index": {"entries": [{"category": "A", "amount": "1", "base_index": "100"}]}})",
         "공사.semir 항목 'index.entries[0].compare_index': 필수 항목이 없습니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            (void)parse_case_text(c.text, "공사.semir");
            // Reached only when nothing was thrown. It records a failure and lets the remaining
            // cases run; an exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const CaseFileError& error) {
            if (c.message != nullptr) {
                EXPECT_EQ(std::string(error.what()), c.message);
            } else {
                EXPECT_EQ(std::string(error.what()).rfind("공사.semir가 올바른 JSON이 아닙니다 (", 0), 0u)
                    << error.what();
            }
        }
    }
}

// The same case reads the same wherever its white space sits and with a byte order mark; a syntax
// error is still placed in the file as written.
TEST(CaseFile, ByteOrderMarkAndWhiteSpaceChangeNothing) {
    const test::TempDir folder("semir-case-test");
    const AdjustmentCase expected = full_case();
    const std::string written = case_file_text(expected);
    std::string between_rows = written;
    // The marker is 9 characters long, so the newlines go in directly after the opening bracket of
    // the list. It has to match the writer's own spacing to be found.
    between_rows.insert(between_rows.find("\"rows\": [") + 9, std::string(1u << 20, '\n'));
    for (const std::string& text : {"\xEF\xBB\xBF" + written, std::string(1u << 20, ' ') + written,
                                    written + std::string(1u << 20, '\t'), between_rows}) {
        // Writing the parsed case again must give the original bytes, so nothing of the input's
        // layout may reach the output.
        EXPECT_EQ(case_file_text(parse_case_text(text)), written);
        EXPECT_EQ(case_file_text(load_case_file(folder.write_file("공사.semir", text))), written);
    }
    // White space only separates: "t rue" is no flag, "1 0" no version.
    for (const char* text : {R"({"context": {"is_disaster_exception": t rue}})", R"({"format_version": 1 0})"}) {
        EXPECT_THROW((void)parse_case_text(text), CaseFileError) << text;
    }
    // Three newlines put the brace on row 4. Two spaces come before it, so the brace is in column
    // 3 and the offending x in column 4. The 5000 spaces on row 1 must still be counted as part of
    // the file.
    try {
        (void)load_case_file(folder.write_file("공사.semir", std::string(5000, ' ') + "\n\n\n  {x"), "공사.semir");
        ADD_FAILURE() << "accepted";
    } catch (const CaseFileError& error) {
        EXPECT_STREQ(error.what(), "공사.semir가 올바른 JSON이 아닙니다 (4행 4열)");
    }
}

TEST(CaseFile, AFileBeyondTheLimitIsRefusedNamingIt) {
    const test::TempDir folder("semir-case-test");
    const std::filesystem::path path = folder.write_file("공사.semir", case_file_text(full_case()));
    // The file holds a valid case followed by zeros up to one byte over the limit. The message
    // says 513 MiB because the size is rounded up; rounding down would show a file of 512 MiB
    // refused by a limit of 512 MiB.
    std::filesystem::resize_file(path, CASE_FILE_MAX_BYTES + 1);  // sparse: nothing is written
    try {
        (void)load_case_file(path, "공사.semir");
        ADD_FAILURE() << "accepted";
    } catch (const CaseFileError& error) {
        EXPECT_STREQ(error.what(), "공사.semir 파일이 너무 큽니다: 513 MiB (읽을 수 있는 크기는 512 MiB까지입니다)");
    }
}

TEST(CaseFile, AFileThatCannotBeReadIsNamed) {
    const test::TempDir folder("semir-case-test");
    const auto missing = folder / "없는파일.semir";
    try {
        (void)load_case_file(missing, "사건 파일");
        ADD_FAILURE() << "accepted";
    } catch (const CaseFileError& error) {
        // The message carries both the label given by the caller and the full path, unlike the
        // syntax errors above, which give the label only.
        EXPECT_EQ(std::string(error.what()), "사건 파일 파일을 읽을 수 없습니다: '" + missing.string() + "'");
    }
}

TEST(CaseFile, TheRecoveryCopyIsTheOwnersAlone) {
    const test::TempDir folder("semir-case-test");
    namespace fs = std::filesystem;
    const auto usual = folder.write_file("usual.semir", "");
    fs::permissions(usual, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    save_case_file(full_case(), usual);
    // A plain save over an existing file keeps the permissions that file had.
    EXPECT_EQ(fs::status(usual).permissions() & fs::perms::others_read, fs::perms::others_read);

    const auto recovery = folder.write_file("recovery.semir", "");
    fs::permissions(recovery, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    save_case_file(full_case(), recovery, CaseFileAccess::OWNER_ONLY);
    // The file began with wider rights, so this shows that saving narrows them and does not carry
    // them over. The comparison is exact within the permission bits: the owner's execute right has
    // to go as well.
    EXPECT_EQ(fs::status(recovery).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(load_case_file(recovery), full_case());
}

TEST(CaseFile, AFailedSaveLeavesTheEarlierFile) {
    const test::TempDir folder("semir-case-test");
    const auto path = folder.write_file("earlier.semir", "earlier");
    AdjustmentCase broken;
    // The byte 0xFF occurs nowhere in UTF-8, so the text cannot be put into the file. The refusal
    // has to come before the target is touched, which the unchanged "earlier" proves.
    broken.context.project_name = "\xff\xfe";  // not UTF-8: nothing may be written
    EXPECT_THROW(save_case_file(broken, path), CaseFileError);
    EXPECT_EQ(read_text(path), "earlier");
    // An empty case can be written as text, so here the missing folder is what fails. That is a
    // FileWriteError, while a case that cannot be expressed is a CaseFileError.
    EXPECT_THROW(save_case_file(AdjustmentCase{}, folder / "no-such-folder" / "x.semir"), FileWriteError);
}

}  // namespace
