// semir-cli's export options: the workbook and the review opinion are written where asked, and a
// failed export ends with its message, no JSON and no file.

#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using semir::test::ProcessResult;

const fs::path kFixtures = fs::path(semir::test_paths::fixtures_dir) / "cli";

// The arguments are taken by value so that the program path can be put in front as argv[0];
// callers pass only the command and its options. The exit code is not checked here, so each test
// must look at it itself.
ProcessResult run_cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), semir::test_paths::cli_path);
    return semir::test::run_process(arguments);
}

// Both formats are zip packages: "PK\3\4" at the start.
bool is_zip_package(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A missing file or one shorter than four bytes leaves the stream failed, so testing `in`
    // first makes both count as no package. Only the signature is compared, not whether the
    // archive can be opened.
    return in && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4;
}

TEST(CliExport, EachMethodWritesTheFilesItIsAskedFor) {
    semir::test::TempDir folder("semir-cli-export");
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> written;
    };
    // Each name in `written` must match a path given in `arguments`, since it is looked up in the
    // same folder.
    const std::vector<Case> cases = {
        {{"item", (kFixtures / "item_two_rows.json").string(), "--xlsx", (folder / "item.xlsx").string(), "--review",
          (folder / "item.docx").string()},
         {"item.xlsx", "item.docx"}},
        {{"index", (kFixtures / "index_worked.json").string(), "--review", (folder / "index.docx").string()},
         {"index.docx"}},
        {{"service", (kFixtures / "service_two_jobs.json").string(), "--xlsx", (folder / "service.xlsx").string()},
         {"service.xlsx"}},
        {{"combined", (kFixtures / "combined_item_index.json").string(), "--xlsx", (folder / "combined.xlsx").string()},
         {"combined.xlsx"}},
    };
    for (const Case& c : cases) {
        const ProcessResult run = run_cli(c.arguments);
        ASSERT_EQ(run.exit_code, 0) << c.arguments[0] << ": " << run.err;
        // Asking for files does not replace the printed result: stdout must still be one complete
        // JSON document.
        EXPECT_TRUE(nlohmann::json::accept(run.out)) << run.out;
        for (const std::string& name : c.written) EXPECT_TRUE(is_zip_package(folder / name)) << name;
    }

    // A case with only an item section still goes through `combined`: the absent index result is
    // printed as null. Output that is not JSON makes parse throw, which fails the test.
    const nlohmann::json combined =
        nlohmann::json::parse(run_cli({"combined", (kFixtures / "item_two_rows.json").string(), "--xlsx",
                                       (folder / "only-item.xlsx").string()})
                                  .out);
    EXPECT_EQ(combined["item"]["adjustment_rate_k"], "0.0367");
    EXPECT_TRUE(combined["index"].is_null());
}

TEST(CliExport, AFailedExportPrintsNoResultAndLeavesNoFile) {
    semir::test::TempDir folder("semir-cli-export");
    // The parent folder is never created, so the export has nowhere to write.
    const fs::path target = folder / "missing-folder" / "item.xlsx";
    const ProcessResult run = run_cli({"item", (kFixtures / "item_two_rows.json").string(), "--xlsx", target.string()});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("저장할 폴더가 없습니다"), std::string::npos) << run.err;
    // The operating system's own wording must not leak into the message shown to the user.
    EXPECT_EQ(run.err.find("No such file"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(target));
}

// The writing library's own English ("[ERROR] workbook_close(): ...") never comes before the Korean
// message: a workbook too large for the folder's file system ends with that message alone.
TEST(CliExport, AFailedWorkbookSaysOnlyTheKoreanMessage) {
    semir::test::TempDir folder("semir-cli-export");
    const fs::path small = folder / "small";
    fs::create_directory(small);
    // A separate 64 KiB file system gives a disk that really fills up. The shell's stderr is
    // dropped to keep a run without root quiet.
    const std::string mount = "mount -t tmpfs -o size=64k tmpfs '" + small.string() + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    nlohmann::json case_json;
    std::ifstream(kFixtures / "item_two_rows.json") >> case_json;
    // Adds 3000 copies of the first row, so that the workbook outgrows the 64 KiB.
    for (int i = 0; i < 3000; ++i) case_json["item"]["rows"].push_back(case_json["item"]["rows"][0]);
    // The temporary stream closes at the end of this statement, so the whole case is on disk
    // before the program reads it. It lies outside the small mount and takes none of its space.
    std::ofstream(folder / "case.json") << case_json.dump();
    semir::test::ProcessOptions options;
    options.environment = {"TMPDIR=" + small.string()};  // the library's working files fill up too
    const ProcessResult run = semir::test::run_process(
        {semir::test_paths::cli_path, "item", (folder / "case.json").string(), "--xlsx", (small / "o.xlsx").string()},
        options);
    (void)std::system(("umount '" + small.string() + "'").c_str());
    // The checks wait until after the umount, so none of them can end the test with the tmpfs
    // still mounted.
    EXPECT_EQ(run.exit_code, 2);
    // The whole of stderr is compared, not searched, so one extra line from the library fails the
    // test.
    EXPECT_EQ(run.err, "엑셀 파일을 저장할 수 없습니다: " + (small / "o.xlsx").string() +
                           " (디스크 공간이 부족합니다. 공간을 확보한 뒤 다시 저장해주세요)\n");
    EXPECT_EQ(run.out, "");
}

// A contract amount beyond any spreadsheet number would be written as INF: refused before writing.
TEST(CliExport, ANumberNoSpreadsheetCanHoldIsRefusedWithExitTwo) {
    semir::test::TempDir folder("semir-cli-export");
    nlohmann::json case_json = nlohmann::json::parse(std::ifstream(kFixtures / "item_two_rows.json"));
    // 1E+400 is a well-formed decimal, but a double ends near 1.8E+308.
    case_json["context"]["contract_amount"] = "1E+400";
    const fs::path case_file = folder / "case.json";
    std::ofstream(case_file) << case_json.dump();
    const fs::path target = folder / "item.xlsx";

    const ProcessResult run = run_cli({"item", case_file.string(), "--xlsx", target.string()});
    EXPECT_EQ(run.exit_code, 2);
    // The message names both the label and the sheet cell, so moving the contract amount in the
    // workbook changes this text too.
    EXPECT_NE(run.err.find("'원계약금액'(조정내역총괄표!B9) 값이 엑셀이 담을 수 있는 숫자의 범위를 벗어나"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(target));
}

TEST(CliExport, CombinedNeedsAWorkbookPath) {
    const ProcessResult run = run_cli({"combined", (kFixtures / "combined_item_index.json").string()});
    // A missing option ends with 1, while the failed exports above end with 2, so callers can tell
    // the two apart.
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
}

}  // namespace
