// semir-cli base-date CASE.json run as a process against loopback servers: the wage page over HTTP
// and ECOS over HTTPS, reached through the same host settings and key file as the desktop.

#include "adjustment_date_cases.h"
#include "ecos_answer_text.h"
#include "online_test_environment.h"
#include "sources/ecos_client.h"
#include "support/loopback_server.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;

const std::string kKey = "CLIKEY42";

const std::string kWagePage2024 =
    "<table><tr><th>년도</th><th>분기</th><th>발표일</th><th>전체직종</th><th>공사직종</th></tr>"
    "<tr><td>2024</td><td>상반기</td><td>2024.1.1</td><td>1</td><td>200,000</td><td>1</td><td>1</td>"
    "<td>1</td><td>1</td></tr>"
    "<tr><td>하반기</td><td>2024.7.1</td><td>1</td><td>210,000</td><td>1</td><td>1</td><td>1</td><td>1</td></tr>"
    "</table>";

// The worked contract of the search's cases as a case file; `net_cost` "0" makes it impossible. A negotiated
// contract, so that its base point is the contract date the cases count from, without the missing bid
// date's warning.
std::string case_text(const char* net_cost = "1,000") {
    return std::string(R"({"context": {"law_mode": "국가계약법", "contract_kind": "수의계약",
                      "contract_date": "2024-01-15",
                      "adjustment_base_date": null, "advance_payment_rate": "0.3"},
           "index": {"net_construction_cost": ")") +
           net_cost + R"(", "applicable_price_base": "800", "entries": [
             {"category": "A", "amount": "300", "base_index": "1", "compare_index": "1"},
             {"category": "B'", "amount": "100", "base_index": "100", "compare_index": "103"},
             {"category": "D", "amount": "200", "base_index": "1", "compare_index": "1"}]}})";
}

// The day the command takes for today (SEMIR_TODAY): the search runs up to its month.
const std::string kToday = "2024-09-10";

// The D months of 2024 up to today's month, as the CLI asks for them.
std::string d_path() { return "/api/StatisticSearch/" + kKey + "/json/kr/1/100/404Y014/M/202401/202409/3AA"; }

using semir::test::ecos_answer;

using Months = std::map<std::string, std::string>;  // "202401" -> the index of D

struct Servers {
    explicit Servers(const Months& d_months)
        : institute({{"/infomation04.htm", {200, kWagePage2024}}}),
          ecos({{d_path(), {200, ecos_answer(d_months)}}}, semir::test::test_tls_identity()) {}

    // `environment` comes after the servers' settings and so replaces them.
    semir::test::ProcessResult run(const std::string& case_json, const std::vector<std::string>& environment = {}) {
        const std::string path = folder.write_file("case.semir", case_json).string();
        semir::test::ProcessOptions options;
        options.environment = {
            "SEMIR_INSTITUTE_BASE_URL=" + institute.base_url(), "SEMIR_ECOS_BASE_URL=" + ecos.base_url(),
            "SEMIR_ECOS_CA_FILE=" + semir::test::test_tls_identity().authority.string(), "SEMIR_TODAY=" + kToday};
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        return semir::test::run_process({semir::test_paths::cli_path, "base-date", path}, options);
    }

    semir::test::LoopbackServer institute;
    semir::test::LoopbackServer ecos;
    semir::test::TempDir folder{"semir-base-date"};
};

// The key is read from the settings file the desktop uses (LOCALAPPDATA of this test process).
class BaseDateCli : public testing::Test {
protected:
    void SetUp() override { semir::save_api_key(kKey); }
    void TearDown() override { std::filesystem::remove(semir::CONFIG_PATH()); }
};

TEST_F(BaseDateCli, PrintsEachMonthAndTheSuggestionTheEngineGivesByHand) {
    for (const char* name : {"a month missing", "never reached"}) {
        SCOPED_TRACE(name);
        const semir::test::FinderCase& c = *std::find_if(
            semir::test::finder_cases().begin(), semir::test::finder_cases().end(),
            [&](const semir::test::FinderCase& candidate) { return std::string(candidate.name) == name; });
        Servers servers(c.d_months);
        const auto outcome = servers.run(case_text());
        ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");

        ordered_json expected = {{"months", ordered_json::array()}};
        for (const semir::test::ExpectedMonth& month : c.months) {
            const std::string label = semir::format_date(month.date).substr(0, 7);
            ordered_json k = nullptr;
            if (month.d_then) {
                k = semir::test::k_by_hand(semir::test::worked_input(), month.date, month.wage_then, "100",
                                           month.d_then->c_str())
                        .to_string();
            }
            expected["months"].push_back({{"month", label},
                                          {"date", semir::format_date(month.date)},
                                          {"adjustment_rate_k", k},
                                          {"rate_met", month.rate_met},
                                          {"period_met", month.period_met},
                                          {"eligible", month.d_then && month.rate_met && month.period_met}});
        }
        expected["suggested_date"] = c.suggestion ? ordered_json(semir::format_date(*c.suggestion)) : nullptr;
        EXPECT_EQ(ordered_json::parse(outcome.out), expected);
        EXPECT_EQ(servers.ecos.request_paths(), std::vector<std::string>{d_path()});
    }
}

TEST_F(BaseDateCli, FailuresExitWithTheKoreanMessageAndNothingOnStdout) {
    struct Failure {
        const char* name;
        std::string case_json;
        std::vector<std::string> environment;
        const char* message_part;
    };
    const std::vector<Failure> failures = {
        {"ECOS unreachable",
         case_text(),
         {"SEMIR_ECOS_BASE_URL=" + semir::test::unused_loopback_url("https")},
         "서버에 연결할 수 없습니다"},
        {"wage page unreachable",
         case_text(),
         {"SEMIR_INSTITUTE_BASE_URL=" + semir::test::unused_loopback_url("http")},
         "서버에 연결할 수 없습니다"},
        // The loopback server's authority is trusted only when named; the system's anchors refuse it.
        {"ECOS certificate not trusted",
         case_text(),
         {"SEMIR_ECOS_CA_FILE="},
         "서버의 보안 인증서를 확인할 수 없습니다"},
        {"inputs that do not compute", case_text("0"), {}, "순공사금액은 0이 될 수 없습니다"},
        {"no contract date",
         R"({"context": {"contract_date": null}, "index": {"net_construction_cost": "1000",
            "applicable_price_base": "800", "entries": []}})",
         {},
         "계약체결일"},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        Servers servers(Months{{"202401", "100"}});
        const auto outcome = servers.run(failure.case_json, failure.environment);
        EXPECT_EQ(outcome.exit_code, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(failure.message_part), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find(kKey), std::string::npos) << outcome.err;  // never the key
    }
}

TEST_F(BaseDateCli, WithoutAKeyOnlyAMovesAndStderrNamesTheSettingsFile) {
    std::filesystem::remove(semir::CONFIG_PATH());
    Servers servers(Months{});
    const auto outcome = servers.run(case_text());
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_TRUE(servers.ecos.request_paths().empty());
    EXPECT_NE(outcome.err.find("한국은행 지수 없이는 A만 움직입니다"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(semir::CONFIG_PATH().string()), std::string::npos) << outcome.err;
    const ordered_json printed = ordered_json::parse(outcome.out);
    // From 2024-01 to today's month; July's wage moves A by 5 % of its 0.3 weight, B' adds 0.003.
    ASSERT_EQ(printed["months"].size(), 9u);
    EXPECT_EQ(printed["months"][8]["date"], "2024-09-01");
    EXPECT_EQ(printed["months"][6]["date"], "2024-07-01");
    EXPECT_EQ(printed["months"][6]["adjustment_rate_k"], "0.01800");
    EXPECT_EQ(printed["suggested_date"], nullptr);
}

}  // namespace
