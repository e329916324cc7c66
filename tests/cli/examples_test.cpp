// The example cases of examples/ run through semir-cli with the figures of the worked examples, and
// each is written exactly as the desktop writes a case.

#include "case/case_file.h"
#include "support/process.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using nlohmann::json;
using semir::test::ProcessResult;

const std::filesystem::path kExamples = std::filesystem::path(semir::test_paths::source_dir) / "examples";

TEST(Examples, EachMethodGivesItsWorkedFigures) {
    struct Case {
        const char* example;
        const char* command;
        const char* k;
        const char* final_amount;
    };
    const Case cases[] = {
        {"item.semir", "item", "0.0367", "10.276"},        {"index.semir", "index", "0.02274", "12.7344"},
        {"service.semir", "service", "0.0921", "0"},       {"combined.semir", "item", "0.0367", "10.276"},
        {"combined.semir", "index", "0.02274", "12.7344"}, {"combined.semir", "service", "0.0921", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + c.command);
        const ProcessResult run =
            semir::test::run_process({semir::test_paths::cli_path, c.command, (kExamples / c.example).string()});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const json out = json::parse(run.out);
        const json& totals = std::string(c.command) == "service" ? out["service_result"] : out;
        EXPECT_EQ(totals["adjustment_rate_k"], c.k);
        EXPECT_EQ(semir::Decimal::parse(totals["final_adjustment_amount"].get<std::string>()),
                  semir::Decimal::parse(c.final_amount));
    }
}

TEST(Examples, AreWrittenAsTheDesktopWritesACase) {
    for (const char* name : {"item.semir", "index.semir", "service.semir", "combined.semir"}) {
        SCOPED_TRACE(name);
        std::ifstream in(kExamples / name, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(semir::case_file_text(semir::parse_case_text(text)), text);
    }
}

}  // namespace
