// semir-cli labor-wages / market-notices on saved pages, run as a separate process. The output is
// compared as JSON, member order included.

#include "support/process.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;

semir::test::ProcessResult run_cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), semir::test_paths::cli_path);
    return semir::test::run_process(arguments);
}

std::string fixture(const char* name) { return std::string(semir::test_paths::fixtures_dir) + "/institute/" + name; }

TEST(InstituteCli, LaborWagesPrintsTheEntriesAsJson) {
    const auto outcome = run_cli({"labor-wages", fixture("labor_wages.html")});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(ordered_json::parse(outcome.out), ordered_json::parse(R"json([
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
)json"));
}

TEST(InstituteCli, MarketNoticesPrintsTheScheduleWithAllFourGroups) {
    const auto outcome = run_cli({"market-notices", fixture("market_notices.html")});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(ordered_json::parse(outcome.out), ordered_json::parse(R"json({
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
)json"));
}

TEST(InstituteCli, AFileThatCannotBeReadOrAMissingArgumentFails) {
    const auto missing = run_cli({"labor-wages", "/nonexistent/page.html"});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.err, "파일을 열 수 없습니다: /nonexistent/page.html\n");
    EXPECT_TRUE(missing.out.empty());
    EXPECT_EQ(run_cli({"market-notices"}).exit_code, 1);
    EXPECT_EQ(run_cli({"market-notices", "a.html", "b.html"}).exit_code, 1);
}

}  // namespace
