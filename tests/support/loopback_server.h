#pragma once
// Real HTTP and HTTPS servers on 127.0.0.1 for the tests of the on-line clients: a small Python
// (standard library only) process answering canned responses, started and stopped by the test.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace semir::test {

struct CannedAnswer {
    CannedAnswer() = default;
    CannedAnswer(int status_code, std::string body_bytes,
                 std::vector<std::pair<std::string, std::string>> header_lines = {}, double delay = 0)
        : status(status_code), body(std::move(body_bytes)), headers(std::move(header_lines)), delay_seconds(delay) {}

    int status = 200;
    std::string body;  // any bytes
    std::vector<std::pair<std::string, std::string>> headers;
    double delay_seconds = 0;  // wait before answering (time-out tests)
    // When set, the request waits until this file exists (a server that hangs until the test says).
    std::optional<std::filesystem::path> hold_until_file;
    // The body is sent this many times over (large answers without a large routes file).
    std::size_t repeat = 1;
    // The body is sent gzip-compressed, with "Content-Encoding: gzip".
    bool gzip = false;
};

// A private certificate authority and a server certificate for 127.0.0.1 signed by it, made with the
// openssl tool once per test process. Clients trust `authority` to talk to the server.
struct TlsIdentity {
    std::filesystem::path authority;
    std::filesystem::path certificate;
    std::filesystem::path private_key;
};
[[nodiscard]] const TlsIdentity& test_tls_identity();

class LoopbackServer {
public:
    // Answers GET requests by exact request path (query included); other paths get 404. With `tls`
    // the server speaks HTTPS only.
    explicit LoopbackServer(const std::map<std::string, CannedAnswer>& routes,
                            const std::optional<TlsIdentity>& tls = std::nullopt);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
    [[nodiscard]] std::string base_url() const;
    // The paths requested so far, in order.
    [[nodiscard]] std::vector<std::string> request_paths() const;

private:
    void stop();

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
};

// A loopback address on which nothing listens (a port just released).
[[nodiscard]] std::string unused_loopback_url(const char* scheme);

}  // namespace semir::test
