// semir-cli breakdown, run as a separate process.

#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace {

// The outcome of one process. A status of -1 means that the pipe could not be opened or that the
// shell did not exit normally, so it cannot be mistaken for an exit code.
struct CliRun {
    int status = -1;
    std::string out;  // stdout, or stderr when `errors` was asked for
};

// Runs semir-cli with the arguments (already shell-quoted) and collects one of its streams.
CliRun run_cli(const std::string& arguments, bool errors = false) {
    // The order of the redirections matters for stderr: it is pointed at the pipe first, and
    // stdout is dropped afterwards. The other way round, both would go to /dev/null. The program
    // path stands in single quotes, so it must not contain one itself.
    const std::string command = std::string("'") + semir::test_paths::cli_path + "' " + arguments +
                                (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
    CliRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    // The stream is read to its end before closing, so the child is not cut off while writing.
    // pclose returns a wait status, from which the exit code still has to be extracted.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string fixture(const std::string& name) {
    // Quoted here because run_cli puts its arguments into the shell command unchanged.
    return "'" + (std::filesystem::path(semir::test_paths::fixtures_dir) / "breakdown" / name).string() + "'";
}

TEST(BreakdownCommand, PrintsTheResultAsJson) {
    const CliRun run = run_cli("breakdown " + fixture("breakdown.xls"));
    ASSERT_EQ(run.status, 0);
    const nlohmann::json result = nlohmann::json::parse(run.out);
    // Amounts are JSON strings, which keeps their decimal digits exact and lets the test see the
    // ".0" that whole numbers carry when read from an .xls.
    EXPECT_EQ(result["grand_material_cost"], "3911000.0");
    EXPECT_EQ(result["grand_total"], "13253968.05");
    ASSERT_EQ(result["line_items"].size(), 5u);
    // Comparing whole objects also fails on an extra or missing key; the order of the keys does
    // not matter.
    EXPECT_EQ(result["line_items"][1], (nlohmann::json{{"name", "되메우기"},
                                                       {"spec", "인력 50%"},
                                                       {"quantity", "830.5"},
                                                       {"unit", "㎥"},
                                                       {"material_unit_price", "0.0"},
                                                       {"labor_unit_price", "5120.0"},
                                                       {"expense_unit_price", "0.1"},
                                                       {"total_unit_price", "5120.1"}}));
    EXPECT_EQ(result["parse_warnings"], nlohmann::json::array());
}

TEST(BreakdownCommand, AbsentValuesAreNullAndWarningsAreListed) {
    const CliRun run = run_cli("breakdown " + fixture("no_breakdown_sheet.xlsx"));
    ASSERT_EQ(run.status, 0);
    const nlohmann::json result = nlohmann::json::parse(run.out);
    // The result is const, so operator[] requires the key to exist: an absent total has to be
    // written as null, not left out.
    EXPECT_TRUE(result["grand_total"].is_null());
    EXPECT_TRUE(result["grand_labor_cost"].is_null());
    EXPECT_EQ(result["line_items"], nlohmann::json::array());
    ASSERT_EQ(result["parse_warnings"].size(), 1u);
}

// A bill without priced items: the totals come before the (empty) list of items and the warning
// after it, whether the items are written as they are found (.xls) or after the whole sheet (.xlsx).
TEST(BreakdownCommand, ABillWithoutItemsKeepsItsTotalsAndSaysWhy) {
    for (const char* name : {"totals_only.xls", "totals_only.xlsx"}) {
        const CliRun run = run_cli("breakdown " + fixture(name));
        ASSERT_EQ(run.status, 0) << name;
        const nlohmann::json result = nlohmann::json::parse(run.out);
        EXPECT_EQ(result["grand_total"], "4000000.5") << name;
        EXPECT_EQ(result["grand_labor_cost"], "2500000.5") << name;
        EXPECT_EQ(result["line_items"], nlohmann::json::array()) << name;
        ASSERT_EQ(result["parse_warnings"].size(), 1u) << name;
        EXPECT_NE(result["parse_warnings"][0].get<std::string>().find("품목 라인"), std::string::npos) << name;
    }
}

TEST(BreakdownCommand, AnUnreadableFileExitsWithTheKoreanMessage) {
    // The path is passed without quotes, which works because it holds no blanks or shell
    // characters. Passing true collects stderr in place of stdout.
    const CliRun run = run_cli("breakdown /nonexistent/내역서.xlsx", true);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "엑셀 파일을 읽을 수 없습니다: /nonexistent/내역서.xlsx — 파일이 없거나 읽을 수 없습니다.\n");
}

// Status 1 for wrong usage stays distinct from the 2 of an unreadable file.
TEST(BreakdownCommand, AMissingArgumentIsAUsageError) { EXPECT_EQ(run_cli("breakdown").status, 1); }

}  // namespace
