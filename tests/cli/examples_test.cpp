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
#include <vector>

namespace {

using nlohmann::json;
using semir::test::ProcessResult;

// Checks the case files in examples/ in two ways. Two tests start semir-cli as a separate process
// on a file, require exit code 0, parse its standard output as JSON and compare the figures. The
// last test runs no process: it parses each file's text in memory and writes it out again,
// expecting the same bytes. The expected figures stand in the tests, so changing an example's
// inputs means changing them here too.
const std::filesystem::path kExamples = std::filesystem::path(semir::test_paths::source_dir) / "examples";

TEST(Examples, EachMethodGivesItsWorkedFigures) {
    struct Case {
        const char* example;
        const char* command;
        const char* k;
        const char* final_amount;
    };
    // combined.semir appears once per command and must give the same figures as the three separate
    // files, so calculations stored in one case do not affect each other.
    const Case cases[] = {
        {"item.semir", "item", "0.0367", "10.276"},        {"index.semir", "index", "0.02274", "12.7344"},
        {"service.semir", "service", "0.0921", "0"},       {"combined.semir", "item", "0.0367", "10.276"},
        {"combined.semir", "index", "0.02274", "12.7344"}, {"combined.semir", "service", "0.0921", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + c.command);
        const ProcessResult run =
            semir::test::run_process({semir::test_paths::cli_path, c.command, (kExamples / c.example).string()});
        // Stops the test before the parse, which would throw on output that is not JSON, and shows
        // the process's error text.
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const json out = json::parse(run.out);
        // The service command nests its totals under service_result; the other two put them at the
        // top level.
        const json& totals = std::string(c.command) == "service" ? out["service_result"] : out;
        EXPECT_EQ(totals["adjustment_rate_k"], c.k);
        // The amount is compared as a Decimal, whereas the rate above must match as text:
        // "0.03670" would fail there.
        EXPECT_EQ(semir::Decimal::parse(totals["final_adjustment_amount"].get<std::string>()),
                  semir::Decimal::parse(c.final_amount));
    }
}

// The single-item example is the worked rebar of the decree's single-item paragraph beside a material
// whose share is too small; the output carries exactly the members other tools rely on.
TEST(Examples, SingleItemGivesItsWorkedFiguresInTheAgreedShape) {
    const ProcessResult run = semir::test::run_process(
        {semir::test_paths::cli_path, "single-item", (kExamples / "single_item.semir").string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // In the order the agreed shape lists them.
    const nlohmann::ordered_json out = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : out.items()) keys.push_back(key);
    // Comparing the whole list catches a missing, added or reordered member.
    EXPECT_EQ(keys, (std::vector<std::string>{"materials", "adjustment_amount", "advance_payment_deduction",
                                              "final_adjustment_amount", "is_increase", "warnings"}));
    // Both materials are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(out["materials"].size(), 2u);
    std::vector<std::string> material_keys;
    for (const auto& [key, value] : out["materials"][0].items()) material_keys.push_back(key);
    EXPECT_EQ(material_keys, (std::vector<std::string>{"name", "share_rate", "fluctuation_rate", "eligible", "reason",
                                                       "unit_price_change", "amount_change"}));
    EXPECT_EQ(out["materials"][0]["share_rate"], "0.03");
    EXPECT_EQ(out["materials"][0]["fluctuation_rate"], "0.21");
    EXPECT_EQ(out["materials"][0]["eligible"], true);
    EXPECT_EQ(semir::Decimal::parse(out["materials"][0]["unit_price_change"].get<std::string>()),
              semir::Decimal::parse("184800"));
    EXPECT_EQ(out["materials"][1]["eligible"], false);
    EXPECT_EQ(out["materials"][1]["reason"], "비중 미달: 0.28% (0.50% 초과 필요)");
    EXPECT_EQ(out["adjustment_amount"], "43643643");
    EXPECT_EQ(out["advance_payment_deduction"], "13093092");
    // The final amount is the adjustment less the advance payment deduction: 43643643 - 13093092 =
    // 30550551.
    EXPECT_EQ(out["final_adjustment_amount"], "30550551");
    EXPECT_EQ(out["is_increase"], true);
    // The ineligible second material is explained by its own reason and raises no warning.
    EXPECT_TRUE(out["warnings"].empty());
}

TEST(Examples, AreWrittenAsTheDesktopWritesACase) {
    for (const char* name :
         {"item.semir", "index.semir", "service.semir", "combined.semir", "single_item.semir", "rounds.semir"}) {
        SCOPED_TRACE(name);
        std::ifstream in(kExamples / name, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Equality is byte for byte, so a hand edit that only changes spacing fails too.
        EXPECT_EQ(semir::case_file_text(semir::parse_case_text(text)), text);
    }
}

}  // namespace
