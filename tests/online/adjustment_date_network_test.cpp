// The adjustment-date search against loopback servers: the institute's wage page over HTTP and ECOS
// over HTTPS with the test authority. Each service is asked once per category for the whole range,
// and a range longer than one answer is asked for again from the next row.

#include "platform/network/http_client.h"
#include "sources/published_index_fetch.h"

#include "adjustment_date_cases.h"
#include "case/engine_input.h"
#include "ecos_answer_text.h"
#include "online_test_environment.h"
#include "support/dates.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono_literals;
using semir::CostCategory;
using semir::Decimal;
using semir::test::CannedAnswer;
using semir::test::LoopbackServer;
using semir::test::ymd;

// Goes into both the fetch options and the paths of ecos_path, so the request the client builds
// and the path the server knows agree.
const std::string kKey = "FINDERKEY1";

// Rows count from 1 and include the last one; start and end are months written as YYYYMM. The
// first page of a long range is rows 1 to 100, the next 101 to 200.
std::string ecos_path(int first_row, int last_row, const std::string& start, const std::string& end) {
    return "/api/StatisticSearch/" + kKey + "/json/kr/" + std::to_string(first_row) + "/" + std::to_string(last_row) +
           "/404Y014/M/" + start + "/" + end + "/3AA";
}

// One ECOS answer holding the rows [from, to) of the months 2015-01 .. 2024-06 (114 in all): D is
// 100 until 2023-12 and 120 from 2024-01.
std::string ecos_rows(int from, int to) {
    std::string rows;
    // i counts months from January 2015: 0 gives 201501, 99 gives 202304, 108 gives 202401 and 113
    // gives 202406. Being zero-based and half-open, [0, 100) matches rows 1 to 100 of the request.
    for (int i = from; i < to; ++i) {
        char month[16];  // room for any int, so that the compiler sees no truncation
        std::snprintf(month, sizeof month, "%04d%02d", 2015 + i / 12, i % 12 + 1);
        // The comma goes only between rows, as JSON allows none after the last.
        if (!rows.empty()) rows += ",";
        rows += R"({"TIME": ")" + std::string(month) + R"(", "DATA_VALUE": ")" +
                (2015 + i / 12 >= 2024 ? "120" : "100") + R"("})";
    }
    // The total stays 114 on both pages, though the first carries 100 rows and the second 14. It
    // shows that rows remain after the first answer.
    return R"({"StatisticSearch": {"list_total_count": 114, "row": [)" + rows + "]}}";
}

// Holds one announcement, 2014-09-01, with 200,000 in the 공사직종 column. For contracts from 2015 on,
// the base and compare wage are therefore equal and A adds nothing to K.
const std::string kWagePage =
    "<table><tr><th>년도</th><th>분기</th><th>발표일</th><th>전체직종</th><th>공사직종</th></tr>"
    "<tr><td>2014</td><td>하반기</td><td>2014.9.1</td><td>1</td><td>200,000</td><td>1</td><td>1</td><td>1</td>"
    "<td>1</td></tr></table>";

// A weighs 300/1000 = 0.3 and D 200/1000 = 0.2. Their order matters: the paging test fills
// entries[0] as A and entries[1] as D when it computes K by hand.
semir::IndexAdjustmentInput input_from(semir::Date contract) {
    semir::IndexAdjustmentInput input;
    input.entries = {{CostCategory::A, Decimal::parse("300"), Decimal::parse("1"), Decimal::parse("1")},
                     {CostCategory::D, Decimal::parse("200"), Decimal::parse("1"), Decimal::parse("1")}};
    input.net_construction_cost = Decimal::parse("1000");
    input.applicable_price_base = Decimal::parse("800");
    input.advance_payment_rate = Decimal::parse("0.3");
    input.law_mode = semir::LawMode::NATIONAL;
    input.contract_date = contract;
    return input;
}

// The institute's wage table with the two announcements of 2024 that the cases use.
const std::string kWagePage2024 =
    "<table><tr><th>년도</th><th>분기</th><th>발표일</th><th>전체직종</th><th>공사직종</th></tr>"
    "<tr><td>2024</td><td>상반기</td><td>2024.1.1</td><td>1</td><td>(132)200,000</td><td>1</td><td>1</td>"
    "<td>1</td><td>1</td></tr>"
    "<tr><td>하반기</td><td>2024.7.1</td><td>1</td><td>210,000</td><td>1</td><td>1</td><td>1</td><td>1</td></tr>"
    "</table>";

using semir::test::ecos_answer;

// The worked contract as a case file holds it: texts, and no adjustment base date yet.
semir::AdjustmentCase worked_case(bool force_majeure) {
    // Must carry the same figures as worked_input, because expect_search_matches recomputes K from
    // the input built out of it. D has to stay third, since k_by_hand writes its indices to
    // entries[2].
    semir::AdjustmentCase adjustment;
    adjustment.context.law_mode = "국가계약법";
    adjustment.context.contract_date = "2024-01-15";
    adjustment.context.advance_payment_rate = "0.3";
    adjustment.context.is_disaster_exception = force_majeure;
    semir::IndexSection index;
    index.net_construction_cost = "1,000";
    index.applicable_price_base = "800";
    index.entries = {{CostCategory::A, "300", "1", "1"},
                     {CostCategory::B1, "100", "100", "103"},
                     {CostCategory::D, "200", "1", "1"},
                     {CostCategory::E, "0", "", ""}};  // no share of the cost: never looked up
    adjustment.index = index;
    return adjustment;
}

TEST(AdjustmentDateSearch, EachCaseServedByTheServicesGivesTheMonthsTheEngineGivesByHand) {
    // Both servers are created anew for each case, so the request counts at the end of the loop
    // belong to that case alone.
    for (const semir::test::FinderCase& c : semir::test::finder_cases()) {
        SCOPED_TRACE(c.name);
        LoopbackServer institute({{"/infomation04.htm", {200, kWagePage2024}}});
        // The only path served runs from the contract's month to December 2024, the month of the
        // last date searched. Months a case leaves out of d_months are simply absent from the
        // answer.
        LoopbackServer ecos({{ecos_path(1, 100, "202401", "202412"), {200, ecos_answer(c.d_months)}}},
                            semir::test::test_tls_identity());
        // The base URLs have to point at the loopback servers before the fetch below runs.
        semir::test::ScopedEnvironment institute_host("SEMIR_INSTITUTE_BASE_URL", institute.base_url());
        semir::test::ScopedEnvironment ecos_host("SEMIR_ECOS_BASE_URL", ecos.base_url());

        // Goes through the case-file reading of texts such as "1,000", and must succeed although
        // no adjustment base date is set yet.
        const semir::IndexAdjustmentInput input =
            semir::build_adjustment_date_input(worked_case(c.force_majeure), semir::InputReading::case_file());
        semir::PublishedIndexFetch fetch;
        fetch.ecos_key = kKey;
        // The ECOS server presents the test identity over TLS, so the client needs that identity's
        // authority to accept the connection.
        fetch.ecos.ca_file = semir::test::test_tls_identity().authority;
        const semir::PublishedIndices data =
            semir::fetch_published_indices(input, ymd(2024, 1, 15), ymd(2024, 12, 31), fetch);
        semir::test::expect_search_matches(c, input, semir::find_adjustment_dates(input, data, ymd(2024, 12, 31)));
        // Counted after the search as well, so neither the fetch nor the finder may ask again for
        // single months.
        EXPECT_EQ(institute.request_paths().size(), 1u);
        EXPECT_EQ(ecos.request_paths().size(), 1u);
    }
}

// January 2015 to June 2024 is 9 x 12 + 6 = 114 months, more than the 100 rows of one request, so
// ECOS must be asked twice. The institute's page is still read once.
TEST(AdjustmentDateSearch, AsksOncePerCategoryForTheWholeRangeAndPagesALongOne) {
    LoopbackServer institute({{"/infomation04.htm", {200, kWagePage}}});
    LoopbackServer ecos({{ecos_path(1, 100, "201501", "202406"), {200, ecos_rows(0, 100)}},
                         {ecos_path(101, 200, "201501", "202406"), {200, ecos_rows(100, 114)}}},
                        semir::test::test_tls_identity());
    semir::test::ScopedEnvironment institute_host("SEMIR_INSTITUTE_BASE_URL", institute.base_url());
    semir::test::ScopedEnvironment ecos_host("SEMIR_ECOS_BASE_URL", ecos.base_url());

    const semir::IndexAdjustmentInput input = input_from(ymd(2015, 1, 15));
    semir::PublishedIndexFetch fetch;
    fetch.ecos_key = kKey;
    fetch.ecos.ca_file = semir::test::test_tls_identity().authority;
    fetch.ecos.timeout = 5s;
    std::vector<std::string> steps;
    // Keeps each report as text, so that the order and the counters can be compared exactly. steps
    // is captured by reference and must outlive the fetch.
    fetch.progress = [&](int done, int planned, const std::string& step) {
        steps.push_back(std::to_string(done) + "/" + std::to_string(planned) + " " + step);
    };
    const semir::PublishedIndices data =
        semir::fetch_published_indices(input, ymd(2015, 1, 15), ymd(2024, 6, 30), fetch);

    EXPECT_EQ(institute.request_paths(), std::vector<std::string>{"/infomation04.htm"});
    // The second request names rows up to 200 although only 114 exist; the last row asked for is
    // not cut to the total.
    EXPECT_EQ(ecos.request_paths(), (std::vector<std::string>{ecos_path(1, 100, "201501", "202406"),
                                                              ecos_path(101, 200, "201501", "202406")}));
    // Each report comes with the number of steps already done, so the last is 1/2 and there is no
    // 2/2. The second ECOS page belongs to the same step and adds no report.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"0/2 A: 건설계약관리연구소 노임 자료", "1/2 D: 한국은행 생산자물가지수"}));
    // The 100 and 14 rows of the two pages must end up in one series.
    ASSERT_EQ(data.producer_prices.at(CostCategory::D).size(), 114u);

    const semir::AdjustmentDateSearch search = semir::find_adjustment_dates(input, data, ymd(2024, 6, 30));
    ASSERT_EQ(search.months.size(), 114u);
    ASSERT_TRUE(search.suggested);
    const semir::AdjustmentDateCandidate& suggested = search.months[*search.suggested];
    // Until December 2023 both indices equal their base and K is 0. The 90 days ran out in April
    // 2015, so the first month that moves enough is also the one suggested.
    EXPECT_EQ(suggested.date, ymd(2024, 1, 1));
    semir::IndexAdjustmentInput by_hand = input;
    by_hand.adjustment_base_date = ymd(2024, 1, 1);
    by_hand.entries[0].base_index = by_hand.entries[0].compare_index = Decimal::parse("200000");
    by_hand.entries[1].base_index = Decimal::parse("100");
    by_hand.entries[1].compare_index = Decimal::parse("120");
    EXPECT_EQ(suggested.adjustment_rate_k, semir::calc_index_adjustment(by_hand).adjustment_rate_k);
    // D rises from 100 to 120 at weight 0.2, which gives 0.2 x 0.20 = 0.04, above the 3 % needed;
    // A adds nothing.
    EXPECT_EQ(suggested.adjustment_rate_k->to_string(), "0.04000");
}

// A missing key is no failure: the wage is still fetched, D keeps its entered indices, and the
// notes tell the user why.
TEST(AdjustmentDateSearch, WithoutAnEcosKeyOnlyAMovesAndNoRequestReachesEcos) {
    LoopbackServer institute({{"/infomation04.htm", {200, kWagePage}}});
    LoopbackServer ecos({}, semir::test::test_tls_identity());
    semir::test::ScopedEnvironment institute_host("SEMIR_INSTITUTE_BASE_URL", institute.base_url());
    semir::test::ScopedEnvironment ecos_host("SEMIR_ECOS_BASE_URL", ecos.base_url());

    // No fetch options are passed, so neither a key nor an authority file is given here.
    const semir::PublishedIndices data =
        semir::fetch_published_indices(input_from(ymd(2024, 1, 15)), ymd(2024, 1, 15), ymd(2024, 6, 30));
    EXPECT_TRUE(ecos.request_paths().empty());
    EXPECT_EQ(data.held_as_entered, std::vector<CostCategory>{CostCategory::D});
    ASSERT_EQ(data.notes.size(), 2u);
    EXPECT_EQ(data.notes[0], "D는 조회하지 못해 입력한 지수 그대로 두었습니다. 한국은행 지수 없이는 A만 움직입니다.");
    // rfind from position 0 tests only how the note begins. The rest of its wording is free, apart
    // from the settings file name checked next.
    EXPECT_EQ(data.notes[1].rfind("ECOS API 키가 설정되어 있지 않습니다.", 0), 0u) << data.notes[1];
    EXPECT_NE(data.notes[1].find("ecos_설정.json"), std::string::npos);
}

// Unlike a missing key, a cancelled request must not turn into held indices and a note: the
// exception reaches the caller and no partial result is returned.
TEST(AdjustmentDateSearch, AnUnreachableServiceOrACancelledRequestIsAFailure) {
    LoopbackServer institute({{"/infomation04.htm", {200, kWagePage, {}, 5.0}}});
    semir::test::ScopedEnvironment institute_host("SEMIR_INSTITUTE_BASE_URL", institute.base_url());
    semir::PublishedIndexFetch fetch;
    const auto started = std::chrono::steady_clock::now();
    // Turns true 200 ms after started and stays true. It reads started by reference, so that
    // variable must live until the fetch has ended.
    fetch.institute.cancelled = [&] { return std::chrono::steady_clock::now() - started > 200ms; };
    EXPECT_THROW(
        (void)semir::fetch_published_indices(input_from(ymd(2024, 1, 15)), ymd(2024, 1, 15), ymd(2024, 6, 30), fetch),
        semir::HttpCancelledError);
}

// The contract date, 2024-08-01, lies after the last date searched, 2024-06-30, so there is no
// month whose index could be asked for.
TEST(AdjustmentDateSearch, APeriodStartingAfterTodayAsksEcosNothing) {
    LoopbackServer institute({{"/infomation04.htm", {200, kWagePage}}});
    LoopbackServer ecos({}, semir::test::test_tls_identity());
    semir::test::ScopedEnvironment institute_host("SEMIR_INSTITUTE_BASE_URL", institute.base_url());
    semir::test::ScopedEnvironment ecos_host("SEMIR_ECOS_BASE_URL", ecos.base_url());
    semir::PublishedIndexFetch fetch;
    // Key and authority are both set, so the empty request list must come from the dates and not
    // from a missing key as in the test above.
    fetch.ecos_key = kKey;
    fetch.ecos.ca_file = semir::test::test_tls_identity().authority;
    // Fetches and searches in one call, where the other tests pass the fetched indices to the
    // finder themselves.
    const semir::AdjustmentDateSearch search =
        semir::search_adjustment_dates(input_from(ymd(2024, 8, 1)), ymd(2024, 6, 30), fetch);
    EXPECT_TRUE(ecos.request_paths().empty());
    EXPECT_FALSE(search.suggested);
    // Holds for an empty list as well as for months listed without K; what matters is that no
    // month gets a computed rate.
    for (const semir::AdjustmentDateCandidate& month : search.months) EXPECT_FALSE(month.adjustment_rate_k);
}

}  // namespace
