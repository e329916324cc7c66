// The institute client against a plain HTTP server on loopback serving saved pages.

#include "sources/construction_data_client.h"

#include "online_test_environment.h"
#include "platform/build_settings.h"
#include "platform/network/http_client.h"
#include "platform/network/service_address.h"
#include "support/dates.h"
#include "support/loopback_server.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace std::chrono_literals;
using semir::Date;
using semir::test::CannedAnswer;
using semir::test::LoopbackServer;

using semir::test::ymd;

// Reads the file as raw bytes, since binary mode keeps line ends and invalid sequences as saved. A
// file that cannot be opened gives an empty string, not an error, so a missing fixture shows up
// only in later checks.
std::string fixture(const char* name) {
    std::ifstream in(std::string(semir::test_paths::fixtures_dir) + "/institute/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The header names EUC-KR although the fixtures' table headings are UTF-8. The pages must be read
// correctly all the same, so the declared charset may not decide the decoding.
const std::vector<std::pair<std::string, std::string>> kEucKrHeaders = {{"Content-Type", "text/html; charset=euc-kr"}};

TEST(InstituteClient, FetchesAndReadsBothPages) {
    LoopbackServer server({{"/infomation04.htm", {200, fixture("labor_wages.html"), kEucKrHeaders}},
                           {"/infomation18.htm", {200, fixture("market_notices.html"), kEucKrHeaders}}});
    semir::test::ScopedEnvironment host("SEMIR_INSTITUTE_BASE_URL", server.base_url());

    const auto entries = semir::fetch_labor_wage_table();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].announce_date, ymd(2024, 9, 1));
    EXPECT_EQ(entries[2].value_of("공사직종")->to_string(), "276011");
    // without entries the look-ups fetch the page themselves
    EXPECT_EQ(semir::get_labor_wage(ymd(2024, 3, 1))->to_string(), "265000");
    const auto schedule = semir::fetch_standard_market_price_schedule();
    EXPECT_EQ(schedule.notices_of(semir::GROUP_CIVIL_BUILDING_MECHANICAL).size(), 3u);
    EXPECT_EQ(semir::get_applicable_notice(semir::GROUP_ELECTRICAL, ymd(2024, 2, 1))->notice_number,
              "산업통상자원부 공고 제2024-5호");
    // Four calls make four requests: a look-up without entries does not reuse the page fetched
    // just before it, and the order follows the calls above.
    EXPECT_EQ(server.request_paths(), (std::vector<std::string>{"/infomation04.htm", "/infomation04.htm",
                                                                "/infomation18.htm", "/infomation18.htm"}));
}

// The address saved in the settings dialog serves when the environment names none, and the
// environment (the tests' loopback servers) still wins over it. The file is the owner's alone.
TEST(InstituteClient, TheSavedAddressServesAndTheEnvironmentWins) {
    // The address is saved with a trailing slash and loaded back unchanged, yet the path requested
    // below has a single leading slash, so joining address and page must not double it.
    LoopbackServer server({{"/infomation04.htm", {200, fixture("labor_wages.html"), kEucKrHeaders}}});
    semir::save_institute_address(server.base_url() + "/");
    EXPECT_EQ(semir::load_institute_address(), server.base_url() + "/");
    // The mask keeps all permission bits, so the comparison is exact: one extra bit for group,
    // others or execution fails it.
    EXPECT_EQ(std::filesystem::status(semir::INSTITUTE_SETTINGS_PATH()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    {
        // An empty variable counts as naming no address, which lets the saved one serve. The
        // override ends with this block.
        semir::test::ScopedEnvironment host("SEMIR_INSTITUTE_BASE_URL", "");
        EXPECT_EQ(semir::fetch_labor_wage_table().size(), 3u);
    }
    // The environment's address (where nothing listens) is used, not the saved one.
    EXPECT_THROW((void)semir::fetch_labor_wage_table(), semir::HttpError);
    // One request only, from the fetch inside the block; the one that threw never reached this
    // server.
    EXPECT_EQ(server.request_paths(), std::vector<std::string>{"/infomation04.htm"});
    // The file outlives the test, and a saved address left behind would serve in later tests that
    // expect none, such as AnUnsetHostFailsWithAClearMessage.
    std::filesystem::remove(semir::INSTITUTE_SETTINGS_PATH());
}

// The check returns the problem found, or nullopt for a usable address. A port and a base path are
// allowed.
TEST(ServiceAddress, OnlyAPlainWebAddressIsTaken) {
    for (const char* good : {"https://www.example.or.kr", "http://127.0.0.1:8080", "https://site.kr/base/"}) {
        EXPECT_EQ(semir::service_address_problem(good), std::nullopt) << good;
    }
    // Refused here are a missing or other scheme, an empty host, a user name, a blank, a query and
    // a line break.
    for (const char* bad :
         {"www.example.or.kr", "ftp://site.kr", "https://", "https://user@site.kr", "https://site.kr/a b",
          "https://site.kr/?q=1", "https://site.kr/\r\nHost: x", "file:///etc/passwd"}) {
        EXPECT_NE(semir::service_address_problem(bad), std::nullopt) << bad;
    }
}

// A page that cannot be read is said to be so, never taken for a page on which nothing has been
// published yet (which the look-up would report as "no wage for that period").
TEST(InstituteClient, AnErrorStatusAForeignEncodingOrAnImpossibleDateIsThatFailure) {
    // If the fixture no longer held "2024.1.1", find would give npos and replace would throw, so
    // the test cannot pass on an unchanged page.
    std::string impossible_date = fixture("market_notices.html");
    impossible_date.replace(impossible_date.find("2024.1.1"), 8, "2024.2.30");
    // The fixture already has invalid bytes outside its table and is still read. Only when the
    // headings that identify the table are overwritten too does the page count as unreadable.
    std::string euc_kr_table = fixture("labor_wages.html");
    for (const char* heading : {"년도", "분기", "발표일"}) {
        euc_kr_table.replace(euc_kr_table.find(heading), std::string_view(heading).size(), "\xB3\xE2\xB5\xB5");
    }
    // The 500 answer carries a perfectly readable wage table, so the status alone must cause the
    // failure, before the body is used.
    LoopbackServer server(
        {{"/infomation04.htm", {500, fixture("labor_wages.html")}}, {"/infomation18.htm", {200, impossible_date}}});
    semir::test::ScopedEnvironment host("SEMIR_INSTITUTE_BASE_URL", server.base_url());
    try {
        (void)semir::fetch_labor_wage_table();
        // ADD_FAILURE lets the test go on to the other two failures, where FAIL would return from
        // it here.
        ADD_FAILURE() << "accepted";
    } catch (const semir::HttpStatusError& error) {
        EXPECT_EQ(error.status(), 500);
        EXPECT_EQ(std::string(error.what()),
                  "서버가 오류로 응답했습니다 (HTTP 500): " + server.base_url() + "/infomation04.htm");
    }
    try {
        (void)semir::fetch_standard_market_price_schedule();
        ADD_FAILURE() << "accepted";
    } catch (const semir::InstitutePageError& error) {
        EXPECT_STREQ(
            error.what(),
            "건설계약관리연구소 표준시장단가 공고 표의 2024년 상반기 발표일이 존재하지 않는 날짜입니다: '2024.2.30'");
    }

    // This server replaces the first one for the last case. Its override is declared later and so
    // is destroyed first, before the one it covers.
    LoopbackServer foreign({{"/infomation04.htm", {200, euc_kr_table, kEucKrHeaders}}});
    semir::test::ScopedEnvironment foreign_host("SEMIR_INSTITUTE_BASE_URL", foreign.base_url());
    try {
        (void)semir::fetch_labor_wage_table();
        ADD_FAILURE() << "accepted";
    } catch (const semir::InstitutePageError& error) {
        EXPECT_EQ(std::string(error.what()), "건설계약관리연구소 페이지가 UTF-8이 아니어서 읽을 수 없습니다: " +
                                                 foreign.base_url() + "/infomation04.htm");
    }
}

TEST(InstituteClient, NoServerOrASlowOneIsAFailureOfTheRequest) {
    // The answer is held back for 5 seconds against a timeout of 300 ms, a gap wide enough that a
    // busy machine does not change the outcome.
    LoopbackServer server({{"/infomation04.htm", {200, fixture("labor_wages.html"), {}, 5.0}}});
    {
        semir::test::ScopedEnvironment host("SEMIR_INSTITUTE_BASE_URL", server.base_url());
        semir::InstituteTransport transport;
        transport.timeout = 300ms;
        EXPECT_THROW((void)semir::fetch_labor_wage_table(transport), semir::HttpTimeoutError);
    }
    // The override has ended with the block, so the request goes to the address the test process
    // starts with.
    EXPECT_THROW((void)semir::fetch_standard_market_price_schedule(), semir::HttpError);  // nothing listens
}

TEST(InstituteClient, APageThatUnpacksBeyondTheLimitEndsTheLookUpInsteadOfFillingTheMemory) {
    // The limit has to count unpacked bytes: 10 bytes repeated 1,000,000 times make 10,000,000,
    // well over 4 MB, while the compressed transfer alone would stay far below it.
    CannedAnswer cells(200, "<td>x</td>");
    cells.repeat = 1'000'000;  // 10 MB of cells from some 10 KB on the wire
    cells.gzip = true;
    // The second page is sent uncompressed, 5,000,000 blanks, so the same limit is checked without
    // any unpacking.
    LoopbackServer server({{"/infomation04.htm", cells}, {"/infomation18.htm", {200, std::string(5'000'000, ' ')}}});
    semir::test::ScopedEnvironment host("SEMIR_INSTITUTE_BASE_URL", server.base_url());
    try {
        (void)semir::fetch_labor_wage_table();
        FAIL() << "the page was taken whole";
    } catch (const semir::HttpBodyTooLargeError& error) {
        EXPECT_EQ(std::string(error.what()), "서버의 응답이 허용된 크기(4MB)를 넘어 받기를 중단했습니다: " +
                                                 server.base_url() + "/infomation04.htm");
    }
    EXPECT_THROW((void)semir::fetch_standard_market_price_schedule(), semir::HttpBodyTooLargeError);
}

TEST(InstituteClient, AnUnsetHostFailsWithAClearMessage) {
    // The message arises only when neither the environment, the saved file nor the build gives an
    // address. A build with its own host would use that one, so the test is skipped there.
    if (std::string(semir::build_settings::institute_base_url).size() != 0) {
        GTEST_SKIP() << "this build has an institute host";
    }
    semir::test::ScopedEnvironment host("SEMIR_INSTITUTE_BASE_URL", "");
    try {
        (void)semir::fetch_labor_wage_table();
        FAIL() << "no failure";
    } catch (const semir::HttpError& error) {
        // The message names the settings dialog, where users set the address, not a variable.
        EXPECT_STREQ(error.what(),
                     "건설계약관리연구소 사이트 주소가 설정되어 있지 않습니다. 메뉴 '설정 → 온라인 조회 "
                     "설정…'에서 사이트 주소를 입력해주세요.");
    }
}

}  // namespace
