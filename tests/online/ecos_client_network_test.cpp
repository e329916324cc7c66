// The ECOS client against an HTTPS server on loopback that answers like the StatisticSearch service.

#include "sources/ecos_client.h"

#include "online_test_environment.h"
#include "platform/network/http_client.h"
#include "platform/text/json_text.h"
#include "support/dates.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using semir::Date;
using semir::test::CannedAnswer;
using semir::test::LoopbackServer;

using semir::test::ymd;

// Letters and digits only, so it stands in a request path without escaping and one plain search
// finds it in a failure text.
const std::string kKey = "TESTKEY0123";

// Builds the exact path the client has to ask for, used both as the route key of the server and as
// the expected entry in its request log. The key goes in as given, so a key with special
// characters must be passed already percent-encoded, as "a%2Fb%3Fc%20d".
std::string request_path(const std::string& key, const std::string& start, const std::string& end,
                         const std::string& item) {
    return "/api/StatisticSearch/" + key + "/json/kr/1/100/404Y014/M/" + start + "/" + end + "/" + item;
}

// Three rows whatever period a test asks for. Only the first carries the descriptive fields; the
// other two have just TIME and DATA_VALUE, which must be enough for the reader.
const std::string kThreeMonths = R"json({"StatisticSearch": {"list_total_count": 3, "row": [
    {"STAT_CODE": "404Y014", "STAT_NAME": "4.1.1.1. 생산자물가지수(기본분류)", "ITEM_CODE1": "3AA",
     "ITEM_NAME1": "공산품", "UNIT_NAME": "2020=100", "TIME": "202401", "DATA_VALUE": "122.13"},
    {"TIME": "202402", "DATA_VALUE": "122.76"},
    {"TIME": "202403", "DATA_VALUE": "123.09"}]}})json";

// A test calls serve() before its first fetch, because the fetches take the host from the
// environment and the authority from transport_. The test that refuses plain HTTP sets up its own
// server instead.
class EcosClientTest : public testing::Test {
protected:
    // An HTTPS server with the given routes, the client pointed at it and trusting its authority.
    void serve(const std::map<std::string, CannedAnswer>& routes) {
        server_ = std::make_unique<LoopbackServer>(routes, semir::test::test_tls_identity());
        // The added slash makes the base address end in "/". The expected paths still start with a
        // single "/api", so the client must join the two without doubling it.
        host_ = std::make_unique<semir::test::ScopedEnvironment>("SEMIR_ECOS_BASE_URL", server_->base_url() + "/");
        transport_.ca_file = semir::test::test_tls_identity().authority;
        transport_.timeout = 5s;
    }
    void TearDown() override {
        // The address override goes before the server it points at. The settings folder is removed
        // as well, since a key saved by one test would otherwise serve as the fallback key of the
        // next.
        host_.reset();
        server_.reset();
        fs::remove_all(semir::CONFIG_DIR());
    }
    // The text of the failure `action` raises, checked to be free of the key.
    template <typename Error>
    std::string failure_text(const std::function<void()>& action) {
        try {
            action();
        } catch (const Error& error) {
            // Copied, because the text of what() ends with the exception. The check below is an
            // EXPECT, as a fatal ASSERT cannot be used in a function that returns a value.
            std::string text = error.what();
            EXPECT_EQ(text.find(kKey), std::string::npos) << text;
            return text;
        } catch (const std::exception& other) {
            // A failure of the wrong type is recorded here with its text, and the empty result
            // makes the caller's comparison fail too instead of ending the test.
            ADD_FAILURE() << "other failure: " << other.what();
            return {};
        }
        ADD_FAILURE() << "no failure";
        return {};
    }

    // Declared before host_, so that destruction in reverse order also drops the override before
    // the server.
    std::unique_ptr<LoopbackServer> server_;
    std::unique_ptr<semir::test::ScopedEnvironment> host_;
    semir::EcosTransport transport_;
};

TEST_F(EcosClientTest, OneMonthAsksForThatMonthAndTakesTheLastRow) {
    serve({{request_path(kKey, "202403", "202403", "3AA"), {200, kThreeMonths}}});
    // The day plays no part: 15 March 2024 becomes "202403" as both start and end. The canned
    // answer still holds three rows, and the value of the last one, 123.09, is the result.
    const auto value = semir::fetch_ppi_index_for_month("D", ymd(2024, 3, 15), kKey, transport_);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->to_string(), "123.09");
    EXPECT_EQ(server_->request_paths(), std::vector<std::string>{request_path(kKey, "202403", "202403", "3AA")});
}

TEST_F(EcosClientTest, ASeriesSpansTheMonthsOfBothDatesWithTheCategorysItemCode) {
    const std::vector<std::pair<std::string, std::string>> categories = {
        {"C", "2AA"}, {"D", "3AA"}, {"E", "4AA"}, {"F", "1AA"}};
    std::map<std::string, CannedAnswer> routes;
    for (const auto& [category, item] : categories) {
        // Routes exist only for these exact paths, so a wrong month or item code would miss its
        // route.
        routes[request_path(kKey, "202312", "202402", item)] = {200, kThreeMonths};
    }
    serve(routes);
    for (const auto& [category, item] : categories) {
        // 31 December to 1 February is barely a month of days but spans three calendar months, so
        // the request runs from 202312 to 202402. The rows come back unfiltered: the answer's
        // 202403 is kept although it lies outside the period.
        const auto points = semir::fetch_ppi_series(category, ymd(2023, 12, 31), ymd(2024, 2, 1), kKey, transport_);
        // Fatal, because points[1] is read next.
        ASSERT_EQ(points.size(), 3u) << category;
        EXPECT_EQ(points[1].year_month, "202402");
        EXPECT_EQ(points[1].value.to_string(), "122.76");
    }
    EXPECT_EQ(server_->request_paths().size(), 4u);
}

TEST_F(EcosClientTest, TheCallersKeyWinsAndAnEmptyOneFallsBackToTheSettingsFile) {
    semir::save_api_key("FILEKEY");
    serve({{request_path("FILEKEY", "202401", "202401", "2AA"), {200, kThreeMonths}},
           {request_path("a%2Fb%3Fc%20d", "202401", "202401", "2AA"), {200, kThreeMonths}}});
    // An empty key and an absent one are treated alike: both requests carry FILEKEY. The third
    // call passes its own key, which must win although the file still holds one.
    EXPECT_TRUE(semir::fetch_ppi_index_for_month("C", ymd(2024, 1, 2), std::string(), transport_));
    EXPECT_TRUE(semir::fetch_ppi_index_for_month("C", ymd(2024, 1, 2), std::nullopt, transport_));
    // a key with characters that mean something in a path stays one path segment
    EXPECT_TRUE(semir::fetch_ppi_index_for_month("C", ymd(2024, 1, 2), std::string("a/b?c d"), transport_));
    EXPECT_EQ(server_->request_paths(),
              (std::vector<std::string>{request_path("FILEKEY", "202401", "202401", "2AA"),
                                        request_path("FILEKEY", "202401", "202401", "2AA"),
                                        request_path("a%2Fb%3Fc%20d", "202401", "202401", "2AA")}));
}

TEST_F(EcosClientTest, AnAnswerWithoutRowsGivesNoValue) {
    // A well-formed answer with zero rows is no error for a single month; the result is nullopt
    // rather than an exception.
    serve({{request_path(kKey, "202405", "202405", "1AA"),
            {200, R"({"StatisticSearch": {"list_total_count": 0, "row": []}})"}}});
    EXPECT_EQ(semir::fetch_ppi_index_for_month("F", ymd(2024, 5, 31), kKey, transport_), std::nullopt);
}

TEST_F(EcosClientTest, AnErrorResultIsRaisedWithTheKeyMasked) {
    // Both answers arrive with status 200, so the error shows only in the body. The second message
    // repeats the key itself, which means masking has to cover text written by the service, not
    // just the request address.
    serve({{request_path(kKey, "202405", "202405", "1AA"),
            {200, R"({"RESULT": {"CODE": "INFO-200", "MESSAGE": "해당하는 데이터가 없습니다."}})"}},
           {request_path(kKey, "202406", "202406", "1AA"),
            {200, R"({"RESULT": {"CODE": "INFO-100", "MESSAGE": "인증키(TESTKEY0123)가 유효하지 않습니다."}})"}}});
    EXPECT_EQ(failure_text<semir::EcosApiError>(
                  [&] { (void)semir::fetch_ppi_index_for_month("F", ymd(2024, 5, 1), kKey, transport_); }),
              "ECOS API 오류: INFO-200 해당하는 데이터가 없습니다.");
    EXPECT_EQ(failure_text<semir::EcosApiError>(
                  [&] { (void)semir::fetch_ppi_index_for_month("F", ymd(2024, 6, 1), kKey, transport_); }),
              "ECOS API 오류: INFO-100 인증키(***)가 유효하지 않습니다.");
}

TEST_F(EcosClientTest, FailuresOfTheExchangePassUpWithoutTheKey) {
    // One month per kind of failure, so that each call below reaches its own route on the same
    // server.
    const std::string slow = request_path(kKey, "202401", "202401", "3AA");
    const std::string broken = request_path(kKey, "202402", "202402", "3AA");
    const std::string not_json = request_path(kKey, "202403", "202403", "3AA");
    const std::string echo = request_path(kKey, "202404", "202404", "3AA");
    const std::string flood = request_path(kKey, "202405", "202405", "3AA");
    // 1,000 blanks repeated 5,000 times unpack to 5,000,000 bytes, beyond the 4MB limit, while the
    // compressed transfer stays far below it. A limit on the transferred size would not notice.
    CannedAnswer blanks(200, std::string(1000, ' '));
    blanks.repeat = 5000;  // 5 MB of white space, sent as a few KB of gzip
    blanks.gzip = true;
    serve({{slow, {200, kThreeMonths, {}, 5.0}},
           {flood, blanks},
           {broken, {500, "Internal Server Error"}},
           {not_json, {200, "<html><body>서비스 점검 중 " + kKey + "</body></html>"}},
           {echo, {200, R"({"StatisticSearch": {"row": [{"TIME": "202404", "DATA_VALUE": "TESTKEY0123"}]}})"}}});
    const std::string masked_url = server_->base_url() + "/api/StatisticSearch/***/json/kr/1/100/404Y014/M/";

    // Shortened for the slow route only and put back afterwards, so that the later calls fail for
    // their own reasons and not by time-out. The message shows 300 ms as 0.3 seconds.
    transport_.timeout = 300ms;
    EXPECT_EQ(failure_text<semir::HttpTimeoutError>(
                  [&] { (void)semir::fetch_ppi_index_for_month("D", ymd(2024, 1, 1), kKey, transport_); }),
              "서버가 제한 시간(0.3초) 안에 응답하지 않았습니다: " + masked_url + "202401/202401/3AA");
    transport_.timeout = 5s;
    EXPECT_EQ(failure_text<semir::HttpStatusError>(
                  [&] { (void)semir::fetch_ppi_index_for_month("D", ymd(2024, 2, 1), kKey, transport_); }),
              "서버가 오류로 응답했습니다 (HTTP 500): " + masked_url + "202402/202402/3AA");
    const std::string not_json_text = failure_text<semir::JsonReadError>(
        [&] { (void)semir::fetch_ppi_index_for_month("D", ymd(2024, 3, 1), kKey, transport_); });
    // Only the start is compared. The page contains the key, and failure_text has already checked
    // that the rest of the message does not show it.
    EXPECT_EQ(not_json_text.rfind("ECOS 응답의 형식이 JSON이 아닙니다", 0), 0u) << not_json_text;
    // The row's value is the key, so quoting the bad value would reveal it; the quoted text must
    // be masked too.
    EXPECT_EQ(failure_text<semir::JsonReadError>(
                  [&] { (void)semir::fetch_ppi_index_for_month("D", ymd(2024, 4, 1), kKey, transport_); }),
              "ECOS 응답의 1번째 자료 값이 숫자가 아닙니다: '***'");
    EXPECT_EQ(failure_text<semir::HttpBodyTooLargeError>(
                  [&] { (void)semir::fetch_ppi_index_for_month("D", ymd(2024, 5, 1), kKey, transport_); }),
              "서버의 응답이 허용된 크기(4MB)를 넘어 받기를 중단했습니다: " + masked_url + "202405/202405/3AA");
}

TEST_F(EcosClientTest, TheServerMustProveItsIdentityOverHttps) {
    serve({{request_path(kKey, "202401", "202401", "3AA"), {200, kThreeMonths}}});
    // Without the authority file the test server's certificate leads to no authority the client
    // knows. Everything else is as in the successful tests, so the certificate alone can be the
    // cause.
    transport_.ca_file.reset();
    const std::string text = failure_text<semir::HttpError>(
        [&] { (void)semir::fetch_ppi_index_for_month("D", ymd(2024, 1, 1), kKey, transport_); });
    EXPECT_EQ(text.rfind("서버의 보안 인증서를 확인할 수 없습니다", 0), 0u) << text;
}

TEST_F(EcosClientTest, APlainHttpHostIsRefusedSoThatTheKeyNeverTravelsInTheClear) {
    // No TLS identity is given, so this server speaks plain HTTP. Its route would answer the
    // request properly, which makes the refusal the client's own decision.
    LoopbackServer plain({{request_path(kKey, "202401", "202401", "3AA"), {200, kThreeMonths}}});
    semir::test::ScopedEnvironment host("SEMIR_ECOS_BASE_URL", plain.base_url());
    (void)failure_text<semir::HttpError>(
        [&] { (void)semir::fetch_ppi_index_for_month("D", ymd(2024, 1, 1), kKey, transport_); });
    // The exception alone could come after the request was sent; the empty log shows that the path
    // with the key never reached the server.
    EXPECT_TRUE(plain.request_paths().empty());
}

}  // namespace
