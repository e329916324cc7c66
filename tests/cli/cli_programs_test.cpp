// semir-cli and the programs it hands commands to: each starts with only the libraries its own
// commands use, semir-cli computes and prints by itself, and a missing helper program is a clear
// failure.

#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using semir::test::ProcessResult;
using semir::test::run_process;

#ifndef _WIN32
// The tests read ELF files with readelf, so they and these constants are left out on Windows.
const std::filesystem::path kCli = semir::test_paths::cli_path;
const std::filesystem::path kFixtures = semir::test_paths::fixtures_dir;

// readelf comes with the toolchain (binutils).
TEST(CliPrograms, EachProgramLoadsOnlyTheLibrariesOfItsOwnCommands) {
    // Names carry no version or suffix because they are matched as substrings: "libicu" covers
    // every library whose name starts that way.
    const std::vector<const char*> pdf_and_http = {"libcurl",    "libmujs",  "libfreetype", "libharfbuzz", "libjpeg",
                                                   "libopenjp2", "libgumbo", "libjbig2dec", "libgsf",      "libglib"};
    std::vector<const char*> documents = {"libxml2", "libzip", "libxlsxwriter", "libicu", "libcrypto"};
    // semir-cli is held to the longer list, 5 + 10 = 15 names, while semir-cli-documents is
    // checked against the 10 alone and may load the other five.
    documents.insert(documents.end(), pdf_and_http.begin(), pdf_and_http.end());
    const struct {
        std::filesystem::path program;
        std::vector<const char*> not_loaded;
    } cases[] = {
        {kCli, documents},
        {kCli.parent_path() / "semir-cli-documents", pdf_and_http},
    };
    for (const auto& c : cases) {
        // readelf lists the libraries the program itself names, without starting it; those pulled
        // in by other libraries do not appear.
        const ProcessResult dynamic = run_process({"/usr/bin/readelf", "--dynamic", c.program.string()});
        ASSERT_EQ(dynamic.exit_code, 0) << dynamic.err;
        // Without this check, output with no library entries would let every "not found" check
        // below pass while proving nothing.
        ASSERT_NE(dynamic.out.find("(NEEDED)"), std::string::npos) << dynamic.out;
        for (const char* library : c.not_loaded) {
            EXPECT_EQ(dynamic.out.find(library), std::string::npos) << c.program << " loads " << library;
        }
    }
}

// semir-cli copied alone into a folder: what it runs by itself still works, and every command that
// belongs to another program fails naming that program, with nothing on stdout.
TEST(CliPrograms, SemirCliAloneComputesAndSaysWhichProgramIsMissingForTheRest) {
    semir::test::TempDir folder("semir-cli-alone");
    // The copy has no helper programs beside it, which is what makes the handed-over commands
    // fail.
    const std::filesystem::path alone = folder / "semir-cli";
    std::filesystem::copy_file(kCli, alone);
    const std::string page = folder.write_file("page.html", "<html></html>").string();
    const std::string item_case = (kFixtures / "cli/item_two_rows.json").string();
    const std::string service_case = (kFixtures / "cli/service_two_jobs.json").string();
    const std::string out = (folder / "out").string();

    // `breakdown` is split by file format: the .xls is read here by semir-cli itself, while the
    // .xlsx in the list below needs semir-cli-documents. Likewise `item` and `service` run alone
    // until a file is asked for.
    for (const std::vector<std::string>& here :
         std::vector<std::vector<std::string>>{{"item", item_case},
                                               {"service", service_case},
                                               {"index", (kFixtures / "cli/index_worked.json").string()},
                                               {"breakdown", (kFixtures / "breakdown/breakdown.xls").string()}}) {
        std::vector<std::string> argv{alone.string()};
        argv.insert(argv.end(), here.begin(), here.end());
        const ProcessResult run = run_process(argv);
        EXPECT_EQ(run.exit_code, 0) << here[0] << ": " << run.err;
        // On empty output substr(0, 1) gives an empty string instead of throwing, so a silent run
        // shows up as a plain mismatch.
        EXPECT_EQ(run.out.substr(0, 1), "{") << here[0];
    }

    const struct {
        std::vector<std::string> arguments;
        const char* program;
    } handed_over[] = {
        {{"contract-pdf", page}, "semir-cli-readers"},
        {{"labor-wages", page}, "semir-cli-readers"},
        {{"market-notices", page}, "semir-cli-readers"},
        {{"base-date", item_case}, "semir-cli-readers"},
        {{"item", item_case, "--review", out}, "semir-cli-documents"},
        {{"service", service_case, "--xlsx", out}, "semir-cli-documents"},
        {{"combined", item_case, "--xlsx", out}, "semir-cli-documents"},
        {{"breakdown", (kFixtures / "breakdown/breakdown.xlsx").string()}, "semir-cli-documents"},
    };
    // The checks in this loop do not stop the test, so one run reports every command that fails to
    // name its program.
    for (const auto& c : handed_over) {
        std::vector<std::string> argv{alone.string()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult run = run_process(argv);
        EXPECT_EQ(run.exit_code, 2) << c.arguments[0];
        // The program name must stand directly before the Korean "cannot be run" wording, so
        // naming the wrong helper fails too.
        EXPECT_NE(run.err.find(std::string(c.program) + "을(를) 실행할 수 없습니다"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.arguments[0];
    }
    // Three of the commands above were given this same path, so one check after the loop covers
    // them all.
    EXPECT_FALSE(std::filesystem::exists(out));
}
#endif

}  // namespace
