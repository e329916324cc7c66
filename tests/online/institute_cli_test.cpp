// semir-cli labor-wages / market-notices on saved pages, run as a separate process.

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to the child below, so that the program runs with the environment of the test.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// An exit status of -1 means that the program did not start or was ended by a signal; a normal
// exit gives 0 to 255.
struct Outcome {
    int exit_status = -1;
    std::string out;
    std::string err;
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the program to its end and collects both outputs. They go to files rather than pipes, so a
// long output cannot fill a pipe and leave child and test waiting for each other.
Outcome run_cli(const std::vector<std::string>& arguments) {
    // The process id keeps test processes running side by side apart. Calls within one process
    // share the name, which works because each call removes the folder before it returns.
    const fs::path folder = fs::temp_directory_path() / ("semir-cli-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (folder / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (folder / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // By convention the first argument is the program itself. The vector must stay unchanged once
    // argv is filled, since argv points into its strings.
    std::vector<std::string> all = {semir::test_paths::cli_path};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    Outcome outcome;
    // Returns 0 on success and an error number otherwise. On failure there is no child to wait
    // for, and the status stays -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // A signal can interrupt the wait before the child has ended; only then is it repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        outcome.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after the wait, when the child has finished writing.
    outcome.out = read_file(folder / "out");
    outcome.err = read_file(folder / "err");
    fs::remove_all(folder);
    return outcome;
}

std::string fixture(const char* name) { return std::string(semir::test_paths::fixtures_dir) + "/institute/" + name; }

TEST(InstituteCli, LaborWagesPrintsTheEntriesAsJson) {
    const Outcome outcome = run_cli({"labor-wages", fixture("labor_wages.html")});
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    // The whole text is compared, including the order of the entries, the indentation and the
    // final newline. A wage without a value must appear as null and not be left out.
    EXPECT_EQ(outcome.out, R"json([
  {
    "year": 2022,
    "half": "상반기",
    "announce_date": "2022-01-01",
    "values": {
      "전체직종": "240000",
      "공사직종": "245000",
      "광전자직종": "270000",
      "국가유산직종": null,
      "원자력직종": "370000",
      "기타직종": "220000"
    }
  },
  {
    "year": 2024,
    "half": "상반기",
    "announce_date": "2024-01-01",
    "values": {
      "전체직종": "260000",
      "공사직종": "265000",
      "광전자직종": "290000",
      "국가유산직종": "310000",
      "원자력직종": "390000",
      "기타직종": "240000"
    }
  },
  {
    "year": 2024,
    "half": "하반기",
    "announce_date": "2024-09-01",
    "values": {
      "전체직종": "271000",
      "공사직종": "276011",
      "광전자직종": "300000",
      "국가유산직종": null,
      "원자력직종": "400000",
      "기타직종": "250000"
    }
  }
]
)json");
}

TEST(InstituteCli, MarketNoticesPrintsTheScheduleWithAllFourGroups) {
    const Outcome outcome = run_cli({"market-notices", fixture("market_notices.html")});
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    // The order of the groups counts as well. The harbour entry has the year 2024 beside an
    // announcement in July 2023, so the year cannot be taken from the date.
    EXPECT_EQ(outcome.out, R"json({
  "정보통신공사(G5)": [
    {
      "year": 2023,
      "half": "상반기",
      "announce_date": "2023-01-01",
      "notice_number": "국토교통부·정보통신 공동 공고"
    },
    {
      "year": 2024,
      "half": "상반기",
      "announce_date": "2024-01-01",
      "notice_number": "과학기술정보통신부 공고 제2023-100호"
    }
  ],
  "전기공사(G4)": [
    {
      "year": 2024,
      "half": "상반기",
      "announce_date": "2024-01-05",
      "notice_number": "산업통상자원부 공고 제2024-5호"
    }
  ],
  "항만·어항(별도 항목)": [
    {
      "year": 2024,
      "half": "하반기",
      "announce_date": "2023-07-01",
      "notice_number": "해양수산부 고시 제2023-50호"
    }
  ],
  "토목·건축·기계(G1/G2/G3)": [
    {
      "year": 2023,
      "half": "상반기",
      "announce_date": "2023-01-01",
      "notice_number": "국토교통부 공고 제2022-999호"
    },
    {
      "year": 2024,
      "half": "상반기",
      "announce_date": "2024-01-01",
      "notice_number": "국토교통부 공고 제2023-1234호"
    },
    {
      "year": 2024,
      "half": "하반기",
      "announce_date": "2024-07-01",
      "notice_number": "국토교통부 공고 제2024-700호"
    }
  ]
}
)json");
}

TEST(InstituteCli, AFileThatCannotBeReadOrAMissingArgumentFails) {
    const Outcome missing = run_cli({"labor-wages", "/nonexistent/page.html"});
    // An unreadable file gives status 2, with the message on the error output and nothing on the
    // standard output.
    EXPECT_EQ(missing.exit_status, 2);
    EXPECT_EQ(missing.err, "파일을 열 수 없습니다: /nonexistent/page.html\n");
    EXPECT_TRUE(missing.out.empty());
    // A wrong number of arguments gives status 1, whether one is missing or one too many. The
    // names in the second call are mere placeholders: the count decides before a file matters.
    EXPECT_EQ(run_cli({"market-notices"}).exit_status, 1);
    EXPECT_EQ(run_cli({"market-notices", "a.html", "b.html"}).exit_status, 1);
}

}  // namespace
