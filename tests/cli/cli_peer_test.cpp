// semir-cli item|service against the same computation in Python's decimal module (bench/engine_peer.py)
// on generated cases with every case of the item rule, rises and falls: the outputs are the same
// bytes. The rows are printed as they are read when no file is asked for, and from the whole result
// when a workbook is written; both must give the same document.

#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using semir::test::ProcessResult;

const std::filesystem::path kBench = std::filesystem::path(semir::test_paths::source_dir) / "bench";

ProcessResult run_ok(const std::vector<std::string>& argv) {
    ProcessResult run = semir::test::run_process(argv);
    EXPECT_EQ(run.exit_code, 0) << argv[0] << " " << argv[1] << ": " << run.err;
    return run;
}

TEST(CliPeer, OutputsAreTheSameBytesAsPythonDecimal) {
    const semir::test::TempDir folder("semir-cli-peer");
    struct Case {
        const char* method;
        const char* count;
        bool whole_too;
    };
    // 10,001 jobs: more than semir-cli composes in memory (4 MiB of output), so the jobs are read again from the file.
    for (const Case c : {Case{"item", "3000", true}, Case{"service", "400", true}, Case{"service", "10001", false}}) {
        SCOPED_TRACE(std::string(c.method) + " " + c.count);
        const std::string case_file = (folder / (std::string(c.method) + c.count + ".json")).string();
        (void)run_ok({"/usr/bin/python3", (kBench / "make_engine_cases.py").string(), c.method, c.count, case_file});

        const ProcessResult peer =
            run_ok({"/usr/bin/python3", (kBench / "engine_peer.py").string(), c.method, case_file});
        const ProcessResult streamed = run_ok({semir::test_paths::cli_path, c.method, case_file});
        ASSERT_GT(peer.out.size(), 100000u);
        EXPECT_TRUE(streamed.out == peer.out) << "semir-cli and Python differ";
        if (!c.whole_too) continue;
        const ProcessResult whole = run_ok({semir::test_paths::cli_path, c.method, case_file, "--xlsx",
                                            (folder / (std::string(c.method) + ".xlsx")).string()});
        EXPECT_TRUE(whole.out == streamed.out) << "the streamed and the whole result differ";
    }
}

}  // namespace
