// semir-cli contract-pdf on the fixture PDFs: the JSON it prints and its exit status.

#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs semir-cli contract-pdf as a child process and checks what its caller sees: standard output,
// standard error and the exit status. run_cli sends both streams to files, waits for the process
// to end, reads the files back into an Outcome and removes them. A contract or a scan ends with
// status 0 and JSON, an unreadable file with 2 and a message on standard error, a wrong number of
// files with 1.
struct Outcome {
    // Stays -1 when the program could not be started or was ended by a signal, so it cannot be
    // mistaken for a real exit status.
    int exit_status = -1;
    std::string out;
    std::string err;
};

std::string read_file(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs semir-cli with the arguments, capturing stdout and stderr through files.
Outcome run_cli(const std::vector<std::string>& arguments) {
    // The process id keeps test processes that run at the same time apart. Calls within one
    // process share the name, which works because they run one after another and remove the folder
    // at the end.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("semir-contract-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string out_path = (folder / "out").string();
    const std::string err_path = (folder / "err").string();

    std::vector<std::string> argv_text = {semir::test_paths::cli_path};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into argv_text, so that vector must be complete before this loop and stay
    // unchanged until the program is started.
    for (std::string& argument : argv_text) argv.push_back(argument.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Outcome outcome;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after waitpid, when the child has finished writing, and before the folder is
    // removed.
    outcome.out = read_file(out_path);
    outcome.err = read_file(err_path);
    std::filesystem::remove_all(folder);
    return outcome;
}

std::string fixture(const char* name) {
    return (std::filesystem::path(semir::test_paths::fixtures_dir) / "contract_pdf" / name).string();
}

TEST(ContractPdfCommand, PrintsTheParsedContractAsJson) {
    const Outcome outcome = run_cli({"contract-pdf", fixture("contract.pdf")});
    ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
    // Amounts are expected as strings, dates as year-month-day, and absent values as null instead
    // of a left-out key. The object is compared as a whole, so an added or lost key fails too.
    const nlohmann::json expected = nlohmann::json::parse(R"({
        "project_name": "○○천 수해복구공사",
        "ordering_agency": "○○시 건설과",
        "contractor_name": "주식회사 세미르건설",
        "contract_number": "R24TA00012345",
        "bid_date": null,
        "contract_date": "2024-03-15",
        "commencement_date": "2024-04-01",
        "completion_date": "2025-03-31",
        "contract_amount": "1234567000",
        "contract_guarantee_amount": "123456700",
        "law_mode": "지방계약법",
        "contract_kind": null,
        "adjustment_method_hint": "품목조정률",
        "parse_warnings": [],
        "looks_like_scanned_pdf": false
    })");
    nlohmann::json printed = nlohmann::json::parse(outcome.out);
    EXPECT_GE(printed.at("source_char_count").get<int>(), 200);
    // The exact count depends on how the text is extracted from the PDF, so it is only checked
    // against a lower bound and then taken out of the comparison.
    printed.erase("source_char_count");
    EXPECT_EQ(printed, expected);
}

TEST(ContractPdfCommand, PrintsNullForWhatAScanDoesNotHold) {
    const Outcome outcome = run_cli({"contract-pdf", fixture("scanned.pdf")});
    ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
    const nlohmann::json printed = nlohmann::json::parse(outcome.out);
    EXPECT_TRUE(printed.at("project_name").is_null());
    EXPECT_TRUE(printed.at("contract_date").is_null());
    EXPECT_TRUE(printed.at("contract_amount").is_null());
    EXPECT_TRUE(printed.at("law_mode").is_null());
    EXPECT_EQ(printed.at("source_char_count"), 0);
    EXPECT_EQ(printed.at("looks_like_scanned_pdf"), true);
    EXPECT_EQ(printed.at("parse_warnings").size(), 1u);
}

TEST(ContractPdfCommand, ExitsWithTwoAndAKoreanMessageForAnUnreadableFile) {
    const Outcome outcome = run_cli({"contract-pdf", fixture("not_a_pdf.pdf")});
    EXPECT_EQ(outcome.exit_status, 2);
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_TRUE(outcome.err.starts_with("PDF 파일을 열 수 없습니다: ")) << outcome.err;
}

TEST(ContractPdfCommand, ExitsWithOneWithoutExactlyOneFile) {
    // Neither name below needs to exist: the status is 1 and not 2, so the number of files is
    // checked before one is opened.
    EXPECT_EQ(run_cli({"contract-pdf"}).exit_status, 1);
    EXPECT_EQ(run_cli({"contract-pdf", "a.pdf", "b.pdf"}).exit_status, 1);
}

}  // namespace
