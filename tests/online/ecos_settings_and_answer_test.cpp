/*
 * Checks the parts of the ECOS client that work without a server: where the key is stored and how
 * it is read back, the errors raised before a request, and the reading of an answer's text. The
 * settings tests write real files below the test environment's settings root and clear the folder
 * before and after each test, so none sees another's key. The answer tests hand JSON text straight
 * to read_ppi_answer. There, EcosApiError stands for an answer that is not a statistics result,
 * and JsonReadError for one that cannot be read or whose rows are unusable.
 */
#include "sources/ecos_client.h"

#include "online_test_environment.h"
#include "platform/network/app_paths.h"
#include "platform/text/json_text.h"
#include "platform/text/path_text.h"
#include "support/dates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

using semir::Date;

using semir::test::ymd;

// Binary, so that the bytes are compared as stored. A file that cannot be opened gives an empty
// string, not an error.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates the folder first, because the fixture removes it before each test. The temporary stream
// closes at the end of its statement, so the text is in the file before the next call reads it.
void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Built at each call because the message names the settings path of the running environment.
std::string missing_key_message() {
    return "ECOS API 키가 설정되어 있지 않습니다. https://ecos.bok.or.kr/api/에서 발급받은 키를 메뉴 '설정 → 온라인 "
           "조회 설정…'에 입력해주세요 (저장 위치: " +
           semir::path_to_utf8(semir::CONFIG_PATH()) + ").";
}

class EcosSettingsTest : public testing::Test {
protected:
    // Cleared here as well as in TearDown, so that leftovers of an aborted run cannot supply a
    // key.
    void SetUp() override { fs::remove_all(semir::CONFIG_DIR()); }
    void TearDown() override { fs::remove_all(semir::CONFIG_DIR()); }
};

TEST_F(EcosSettingsTest, TheSettingsFileLivesInTheSemirFolderOfLocalAppData) {
    EXPECT_EQ(semir::CONFIG_DIR(), semir::test::OnlineTestEnvironment::settings_root() / fs::path(u8"세미르"));
    EXPECT_EQ(semir::CONFIG_PATH(), semir::CONFIG_DIR() / fs::path(u8"ecos_설정.json"));
}

TEST_F(EcosSettingsTest, SavedKeyIsOwnerOnlyJsonAndReadsBack) {
    // The old file has a second member, "other". Saving replaces the whole file rather than
    // merging, so that member is gone afterwards.
    write_file(semir::CONFIG_PATH(), R"({"api_key": "old", "other": 1})");
    semir::save_api_key("키-ABC123");
    // The exact bytes count: two spaces of indentation, Korean text unescaped and no newline at
    // the end.
    EXPECT_EQ(read_file(semir::CONFIG_PATH()), "{\n  \"api_key\": \"키-ABC123\"\n}");
    // The mask keeps the read, write and execute bits of owner, group and others. Only owner read
    // and write may be set, that is 0600.
    EXPECT_EQ(fs::status(semir::CONFIG_PATH()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(semir::load_api_key(), "키-ABC123");
    // nothing but the settings file is left in the folder
    EXPECT_EQ(std::distance(fs::directory_iterator(semir::CONFIG_DIR()), fs::directory_iterator{}), 1);
}

TEST_F(EcosSettingsTest, AnUnusableSettingsFileMeansNoKey) {
    EXPECT_EQ(semir::load_api_key(), std::nullopt);  // no file
    // Extra members do no harm, but a missing or non-string key, a root that is not an object,
    // cut-off JSON, invalid UTF-8 and an empty file all count as no key. None of them raises an
    // exception.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {R"({"api_key": "K1", "memo": "x"})", "K1"},
        {R"({"memo": "x"})", std::nullopt},
        {R"({"api_key": 12345})", std::nullopt},
        {R"(["api_key", "K1"])", std::nullopt},
        {"{\"api_key\": \"K1\"", std::nullopt},
        {"\xff\xfe{", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [content, expected] : cases) {
        write_file(semir::CONFIG_PATH(), content);
        EXPECT_EQ(semir::load_api_key(), expected) << content;
    }
}

TEST_F(EcosSettingsTest, WithoutAUsableKeyTheFetchFailsWithTheMissingKeyMessage) {
    // The label names the case in the output, since all the cases share these lines. The fetch
    // gets no transport and no server is running; the key check has to end it.
    const auto expect_missing_key = [](const std::optional<std::string>& given, const std::string& label) {
        try {
            (void)semir::fetch_ppi_series("D", ymd(2024, 1, 1), ymd(2024, 3, 31), given);
            ADD_FAILURE() << label << ": no failure";
        } catch (const semir::EcosConfigError& error) {
            EXPECT_EQ(error.what(), missing_key_message()) << label;
        }
    };
    expect_missing_key(std::nullopt, "no file");
    expect_missing_key(std::string(), "empty key given, no file");
    write_file(semir::CONFIG_PATH(), "not json");
    expect_missing_key(std::nullopt, "invalid file");
    // Both sources are empty here: the empty key given falls back to the file, and the file's
    // empty key must not be accepted either.
    write_file(semir::CONFIG_PATH(), R"({"api_key": ""})");
    expect_missing_key(std::string(), "empty key in the file");
}

TEST_F(EcosSettingsTest, ACategoryWithoutItemCodeFailsBeforeAnyRequest) {
    // A key is passed, so a missing key cannot be the cause. "c" fails although "C" has an item
    // code, so the lookup is case-sensitive, and the empty category is reported as ''.
    for (const std::string category : {"A", "B", "G1", "c", ""}) {
        try {
            (void)semir::fetch_ppi_index_for_month(category, ymd(2024, 3, 15), std::string("K"));
            ADD_FAILURE() << category;
        } catch (const semir::EcosConfigError& error) {
            EXPECT_EQ(error.what(), "'" + category +
                                        "' 항목의 ECOS 통계항목코드가 아직 설정되지 않았습니다. "
                                        "sources/ecos_client의 PPI_ITEM_CODES를 ECOS 통계코드검색으로 확인한 실제 "
                                        "코드로 채워야 합니다.");
        }
    }
}

TEST(AppSettingsFolder, FallsBackToTheHomeFolderWithoutLocalAppData) {
    // HOME is set for the whole test, so the first block shows that LOCALAPPDATA goes before it
    // when both are present.
    semir::test::ScopedEnvironment home("HOME", "/home/세미르사용자");
    {
        semir::test::ScopedEnvironment local("LOCALAPPDATA", "/data/local");
        EXPECT_EQ(semir::app_settings_folder(), fs::path("/data/local") / fs::path(u8"세미르"));
    }
    {
        // An empty LOCALAPPDATA counts as not set; otherwise the folder would become a relative
        // path. The variable is then removed altogether, with the same result.
        semir::test::ScopedEnvironment local("LOCALAPPDATA", "");
        EXPECT_EQ(semir::app_settings_folder(), fs::path("/home/세미르사용자") / fs::path(u8"세미르"));
        ::unsetenv("LOCALAPPDATA");
        EXPECT_EQ(semir::app_settings_folder(), fs::path("/home/세미르사용자") / fs::path(u8"세미르"));
    }
}

TEST(EcosAnswer, ReadsTheRowsInTheServicesOrder) {
    // The rows are deliberately out of month order, and the reader must not sort them: 202403
    // stays first.
    const auto points = semir::read_ppi_answer(R"({"StatisticSearch": {"list_total_count": 3, "row": [
        {"STAT_CODE": "404Y014", "ITEM_CODE1": "3AA", "TIME": "202403", "DATA_VALUE": "123.09"},
        {"TIME": "202401", "DATA_VALUE": "122.13"},
        {"TIME": "202402", "DATA_VALUE": "122.760"}]}})");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].year_month, "202403");
    EXPECT_EQ(points[0].value.to_string(), "123.09");
    EXPECT_EQ(points[1].year_month, "202401");
    EXPECT_EQ(points[2].value.to_string(), "122.760");  // exact, trailing zero kept
    // An empty row list gives an empty result, and list_total_count may be absent.
    EXPECT_TRUE(semir::read_ppi_answer(R"({"StatisticSearch": {"row": []}})").empty());
}

TEST(EcosAnswer, AnAnswerWithoutDataIsAnErrorResult) {
    // A missing code, or one that is an array, is shown as "?". Without a usable message the whole
    // body is quoted instead. Plain values are turned into text, so code 100 with a null message
    // reads "100 null".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"RESULT": {"CODE": "INFO-200", "MESSAGE": "해당하는 데이터가 없습니다."}})",
         "ECOS API 오류: INFO-200 해당하는 데이터가 없습니다."},
        {R"({"RESULT": {"CODE": "ERROR-100"}})", R"(ECOS API 오류: ERROR-100 {"RESULT": {"CODE": "ERROR-100"}})"},
        {R"({"RESULT": {"MESSAGE": "점검 중"}})", "ECOS API 오류: ? 점검 중"},
        {R"({"other": 1})", R"(ECOS API 오류: ? {"other": 1})"},
        {R"({"RESULT": "x"})", R"(ECOS API 오류: ? {"RESULT": "x"})"},
        {"[1, 2]", "ECOS API 오류: ? [1, 2]"},
        {R"({"RESULT": {"CODE": 100, "MESSAGE": null}})", "ECOS API 오류: 100 null"},
        {R"({"RESULT": {"CODE": ["E"], "MESSAGE": {"m": 1}}})",
         R"(ECOS API 오류: ? {"RESULT": {"CODE": ["E"], "MESSAGE": {"m": 1}}})"},
    };
    for (const auto& [body, message] : cases) {
        try {
            (void)semir::read_ppi_answer(body);
            ADD_FAILURE() << body;
        } catch (const semir::EcosApiError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(EcosAnswer, ADeeplyNestedErrorResultIsReportedNotACrash) {
    // 200,000 nested arrays would exhaust the stack of a reader or writer that calls itself once
    // per level. The quote is cut to 300 characters, which equals 300 bytes here because the body
    // is ASCII.
    const std::string body = R"({"RESULT": {"CODE": )" + std::string(200000, '[') + std::string(200000, ']') + "}}";
    try {
        (void)semir::read_ppi_answer(body);
        FAIL() << "no failure";
    } catch (const semir::EcosApiError& error) {
        EXPECT_EQ(std::string(error.what()), "ECOS API 오류: ? " + body.substr(0, 300) + "…");
    }
}

TEST(EcosAnswer, AnUnrecognisedAnswerIsQuotedOnlyUpToAReadableLength) {
    // Counted in characters, so a Korean page is never cut inside a syllable.
    const std::string korean_page = R"({"page": ")" + [] {
        std::string text;
        for (int i = 0; i < 1000; ++i) text += "점검";
        return text;
    }() + "\"}";
    const std::string short_answer = R"({"other": "짧은 답"})";
    // The limit is 300 characters. The Korean page opens with 10 ASCII characters, leaving 290
    // syllables of 3 bytes each in UTF-8, so 880 bytes are kept. In the last case 7 + 291 + 2
    // characters make exactly 300, and no ellipsis is added.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {korean_page, "ECOS API 오류: ? " + korean_page.substr(0, 10 + 290 * 3) + "…"},
        {short_answer, "ECOS API 오류: ? " + short_answer},
        // exactly as long as the limit: nothing is cut
        {R"({"a": ")" + std::string(291, 'x') + "\"}", R"(ECOS API 오류: ? {"a": ")" + std::string(291, 'x') + "\"}"},
    };
    for (const auto& [body, message] : cases) {
        try {
            (void)semir::read_ppi_answer(body);
            ADD_FAILURE() << "no failure";
        } catch (const semir::EcosApiError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

// Next month is as far as an answer may reach (a clock a little off), across the year's end too; the
// month after it has not come. A month repeated with the same value is harmless and kept as the
// service sent it. Today is the program's clock, fixed here.
TEST(EcosAnswer, NextMonthAndARepeatedEqualMonthAreRead) {
    const semir::test::FixedToday today("2024-12-05");
    // "120.1" and "120.10" differ as text but not as numbers, so repeated months must be compared
    // by value.
    const std::string body = R"({"StatisticSearch": {"row": [{"TIME": "202501", "DATA_VALUE": "120.1"},
        {"TIME": "202501", "DATA_VALUE": "120.10"}]}})";
    const auto points = semir::read_ppi_answer(body);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].year_month, "202501");
    try {
        (void)semir::read_ppi_answer(R"({"StatisticSearch": {"row": [{"TIME": "202502", "DATA_VALUE": "1"}]}})");
        ADD_FAILURE() << "202502 read";
    } catch (const semir::JsonReadError& error) {
        EXPECT_NE(std::string(error.what()).find("2025년 2월은 아직 오지 않은 달입니다"), std::string::npos)
            << error.what();
    }
}

TEST(EcosAnswer, MalformedAnswersFailWithAReaderMessage) {
    // Each body is paired with the part of the message that tells its cause; rows are counted from
    // 1. A value or month given as a JSON number is refused, even 122.13: both must be strings.
    // The last case has another month between the two equal ones, so comparing neighbouring rows
    // would not find it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<html>점검 중</html>", "ECOS 응답의 형식이 JSON이 아닙니다"},
        {"", "ECOS 응답의 형식이 JSON이 아닙니다"},
        {R"({"StatisticSearch": {}})", "\"row\" 목록이 없습니다"},
        {R"({"StatisticSearch": {"row": {"TIME": "202401"}}})", "\"row\" 목록이 없습니다"},
        {R"({"StatisticSearch": {"row": [{"DATA_VALUE": "1"}]}})", "1번째 자료에 \"TIME\" 항목이 없습니다"},
        {R"({"StatisticSearch": {"row": [{"TIME": "202401", "DATA_VALUE": "1"}, {"TIME": "202402"}]}})",
         "2번째 자료에 \"DATA_VALUE\" 항목이 없습니다"},
        {R"({"StatisticSearch": {"row": [{"TIME": "202401", "DATA_VALUE": 122.13}]}})",
         "1번째 자료의 \"DATA_VALUE\" 항목의 형식이 올바르지 않습니다"},
        {R"({"StatisticSearch": {"row": [{"TIME": 202401, "DATA_VALUE": "1"}]}})",
         "1번째 자료의 \"TIME\" 항목의 형식이 올바르지 않습니다"},
        {R"({"StatisticSearch": {"row": [7]}})", "1번째 자료가 항목의 모음이 아닙니다"},
        {R"({"StatisticSearch": {"row": [{"TIME": "202401", "DATA_VALUE": "-"}]}})",
         "1번째 자료 값이 숫자가 아닙니다: '-'"},
        {R"({"StatisticSearch": {"row": [{"TIME": "202401", "DATA_VALUE": "NaN"}]}})",
         "1번째 자료 값이 숫자가 아닙니다: 'NaN'"},
        // A month that is no month, or one that has not come: not the service's series.
        {R"({"StatisticSearch": {"row": [{"TIME": "2024-1", "DATA_VALUE": "1"}]}})",
         "1번째 자료의 기간이 올바른 월(YYYYMM)이 아닙니다: '2024-1'"},
        {R"({"StatisticSearch": {"row": [{"TIME": "202401", "DATA_VALUE": "1"}, {"TIME": "202413", "DATA_VALUE": "1"}]}})",
         "2번째 자료의 기간이 올바른 월(YYYYMM)이 아닙니다: '202413'"},
        {R"({"StatisticSearch": {"row": [{"TIME": "209912", "DATA_VALUE": "1"}]}})",
         "1번째 자료의 기간 2099년 12월은 아직 오지 않은 달입니다"},
        // One month twice with different values: which is meant cannot be told.
        {R"({"StatisticSearch": {"row": [{"TIME": "202403", "DATA_VALUE": "118.3"}, {"TIME": "202404", "DATA_VALUE": "1"},
                                         {"TIME": "202403", "DATA_VALUE": "121.0"}]}})",
         "ECOS 응답에 2024년 3월 지수가 서로 다른 값으로 두 번 있습니다 (118.3, 121.0)"},
    };
    for (const auto& [body, part] : cases) {
        try {
            (void)semir::read_ppi_answer(body);
            ADD_FAILURE() << body;
        } catch (const semir::JsonReadError& error) {
            EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
        }
    }
}

TEST(EcosRequestPeriod, IsTheYearAndTheMonthPadded) {
    EXPECT_EQ(semir::_yyyymm(ymd(2024, 3, 15)), "202403");
    EXPECT_EQ(semir::_yyyymm(ymd(2024, 12, 31)), "202412");
    // The year is padded as well: 987 becomes "0987", followed by "01".
    EXPECT_EQ(semir::_yyyymm(ymd(987, 1, 1)), "098701");
}

}  // namespace
