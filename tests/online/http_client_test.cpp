// The HTTP layer against real loopback servers: redirects, certificate verification, error
// statuses, time-outs and streaming, and the masking of secrets in every failure text.

#include "platform/network/http_client.h"

#include "online_test_environment.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using semir::test::CannedAnswer;
using semir::test::LoopbackServer;

// Five seconds leave ample room for loopback answers; only the time-out test passes a shorter
// limit.
semir::HttpOptions options_with(std::chrono::milliseconds timeout = 5s) {
    semir::HttpOptions options;
    options.timeout = timeout;
    return options;
}

// Takes HttpError and the types derived from it. Any other exception passes through and fails the
// test there.
std::string failure_text(const std::function<void()>& action) {
    try {
        action();
    } catch (const semir::HttpError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no HttpError";
    return {};
}

TEST(HttpClient, FollowsRedirectsAndReturnsTheBody) {
    // The length is given because the body contains a zero byte, at which a plain literal would
    // end: 6 bytes for two syllables, 1 for 0xff, 1 for the zero and 3 for the last syllable make
    // 11. The redirect target is relative and has a query, which must survive.
    LoopbackServer server(
        {{"/old", {302, "", {{"Location", "/new?x=1"}}}}, {"/new?x=1", {200, std::string("본문\xff\0끝", 11)}}});
    const semir::HttpResponse response = semir::http_get(server.base_url() + "/old", options_with());
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, std::string("본문\xff\0끝", 11));
    EXPECT_EQ(server.request_paths(), (std::vector<std::string>{"/old", "/new?x=1"}));
}

TEST(HttpClient, ErrorStatusFailsOrIsDeliveredAsAsked) {
    LoopbackServer server({{"/secret-KEY9/x", {500, "<html>오류</html>"}}});
    semir::HttpOptions options = options_with();
    // Secrets are replaced wherever they occur in a failure text, even inside a path segment:
    // "secret-KEY9" becomes "secret-***".
    options.secrets = {"KEY9"};
    try {
        (void)semir::http_get(server.base_url() + "/secret-KEY9/x", options);
        FAIL() << "no failure";
    } catch (const semir::HttpStatusError& error) {
        EXPECT_EQ(error.status(), 500);
        EXPECT_EQ(std::string(error.what()),
                  "서버가 오류로 응답했습니다 (HTTP 500): " + server.base_url() + "/secret-***/x");
    }
    // The same address again, now with the error status delivered as a normal response, so that
    // the caller can read the body of the error page.
    options.fail_on_error_status = false;
    const semir::HttpResponse response = semir::http_get(server.base_url() + "/secret-KEY9/x", options);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "<html>오류</html>");
}

TEST(HttpClient, VerifiesTheServerCertificateAgainstTheGivenAuthorityOnly) {
    const auto& identity = semir::test::test_tls_identity();
    LoopbackServer server({{"/ok/KEY9", {200, "secure"}}}, identity);
    semir::HttpOptions options = options_with();
    options.secrets = {"KEY9"};
    options.ca_file = identity.authority;
    // The successful request comes first, so the failure after the authority is dropped can only
    // be due to the certificate check.
    EXPECT_EQ(semir::http_get(server.base_url() + "/ok/KEY9", options).body, "secure");

    options.ca_file.reset();  // the system's authorities do not know the test authority
    const std::string message = failure_text([&] { (void)semir::http_get(server.base_url() + "/ok/KEY9", options); });
    // Compared up to the opening bracket only; the detail after it is not fixed by this test. The
    // search for the key below still covers the whole text.
    EXPECT_EQ(message.rfind("서버의 보안 인증서를 확인할 수 없습니다: " + server.base_url() + "/ok/*** (", 0), 0u)
        << message;
    EXPECT_EQ(message.find("KEY9"), std::string::npos);
}

TEST(HttpClient, HttpsOnlyRefusesPlainAddressesAndRedirectsToThem) {
    const auto& identity = semir::test::test_tls_identity();
    LoopbackServer plain({{"/landing", {200, "plain"}}});
    // The first hop is valid HTTPS, so a check of the starting address alone would let this
    // redirect through.
    LoopbackServer secure({{"/hop", {302, "", {{"Location", plain.base_url() + "/landing"}}}}}, identity);
    semir::HttpOptions options = options_with();
    options.protocols = semir::HttpProtocols::https_only;
    options.ca_file = identity.authority;
    EXPECT_THROW((void)semir::http_get(secure.base_url() + "/hop", options), semir::HttpError);
    EXPECT_THROW((void)semir::http_get(plain.base_url() + "/landing", options), semir::HttpError);
    // Neither the redirect nor the direct call may reach the plain server, so its log must be
    // empty, not merely the calls failed.
    EXPECT_TRUE(plain.request_paths().empty());
}

TEST(HttpClient, ASlowServerTimesOutWithTheLimitInTheMessage) {
    LoopbackServer server({{"/slow/KEY9", {200, "late", {}, 5.0}}});
    semir::HttpOptions options = options_with(300ms);
    options.secrets = {"KEY9"};
    try {
        (void)semir::http_get(server.base_url() + "/slow/KEY9", options);
        FAIL() << "no time-out";
    } catch (const semir::HttpTimeoutError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "서버가 제한 시간(0.3초) 안에 응답하지 않았습니다: " + server.base_url() + "/slow/***");
    }
}

TEST(HttpClient, NoServerMeansNoConnection) {
    // Nothing listens at this address, so the connection itself fails. The bracket after the
    // address holds a detail that is left unchecked.
    const std::string url = semir::test::unused_loopback_url("http") + "/x";
    const std::string message = failure_text([&] { (void)semir::http_get(url, options_with()); });
    EXPECT_EQ(message.rfind("서버에 연결할 수 없습니다: " + url + " (", 0), 0u) << message;
}

TEST(HttpClient, StreamsTheBodyAndStopsWhenTheSinkFails) {
    const std::string big(200000, 'x');
    LoopbackServer server({{"/file", {200, big}}});
    std::string received;
    const semir::HttpStreamResult result = semir::http_get_stream(
        server.base_url() + "/file", options_with(), [&](std::string_view piece) { received.append(piece); });
    EXPECT_EQ(received, big);
    // The announced length and the bytes counted agree because the body is sent uncompressed, as
    // the empty encoding confirms.
    EXPECT_EQ(result.content_length, big.size());
    EXPECT_EQ(result.bytes_received, big.size());
    EXPECT_TRUE(result.content_encoding.empty());

    // Unrelated to HttpError, so the test shows that an exception thrown by the sink reaches the
    // caller with its own type instead of being turned into a network failure.
    struct DiskFull : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    EXPECT_THROW((void)semir::http_get_stream(server.base_url() + "/file", options_with(),
                                              [](std::string_view) { throw DiskFull("디스크가 가득 찼습니다"); }),
                 DiskFull);
}

TEST(HttpClient, ABodyBeyondTheLimitIsCutOffWhileItArrivesCompressedOrNot) {
    // 40 MB of cells unpack from some 40 KB of gzip: the limit counts what the body unpacks to.
    CannedAnswer bomb(200, "<td>x</td>");
    // 10 bytes repeated 4,000,000 times make the 40 MB.
    bomb.repeat = 4'000'000;
    bomb.gzip = true;
    // 100,000 bytes exceed the limit of 65,536 without compression.
    CannedAnswer plain(200, std::string(100'000, 'y'));
    // Exactly 65,536 bytes once unpacked: the limit is inclusive, so this body must be returned
    // whole.
    CannedAnswer at_limit(200, std::string(64 * 1024, 'z'));
    at_limit.gzip = true;
    LoopbackServer server({{"/bomb/KEY9", bomb}, {"/plain", plain}, {"/at-limit", at_limit}});
    semir::HttpOptions options = options_with();
    options.max_body_bytes = 64 * 1024;
    options.secrets = {"KEY9"};

    for (const std::string path : {"/bomb/KEY9", "/plain"}) {
        std::uint64_t delivered = 0;
        try {
            (void)semir::http_get_stream(server.base_url() + path, options,
                                         [&](std::string_view piece) { delivered += piece.size(); });
            ADD_FAILURE() << path << " was taken whole";
        } catch (const semir::HttpBodyTooLargeError& error) {
            // Only the first path contains the secret, so the second is shown unchanged.
            const std::string shown_path = path == "/plain" ? path : "/bomb/***";
            EXPECT_EQ(std::string(error.what()),
                      "서버의 응답이 허용된 크기(64KB)를 넘어 받기를 중단했습니다: " + server.base_url() + shown_path);
        }
        // The piece that would cross the limit must not be handed over whole before the failure;
        // the sink has received 65,536 bytes at most.
        EXPECT_LE(delivered, 64u * 1024u) << path;
    }
    EXPECT_EQ(semir::http_get(server.base_url() + "/at-limit", options).body, at_limit.body);
}

}  // namespace
