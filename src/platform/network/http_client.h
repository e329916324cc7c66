#pragma once
// A small HTTP(S) client for the on-line look-ups and the update download, on libcurl.
//
// Every request is a GET that follows redirects and, over HTTPS, always verifies the server's
// certificate and host name. Failures are HttpError exceptions whose text is a Korean sentence that
// can be shown to the user unchanged. Texts that must never leave the client (a key carried in the
// request path) are listed in `HttpOptions::secrets` and masked in every message.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace semir {

// Any failure of a request: no connection, time-out, certificate, bad address, error status.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The exchange took longer than the time-out.
class HttpTimeoutError : public HttpError {
public:
    using HttpError::HttpError;
};

// The server answered with a status of 400 or above (only when error statuses are failures).
class HttpStatusError : public HttpError {
public:
    HttpStatusError(const std::string& message, long status) : HttpError(message), status_(status) {}
    [[nodiscard]] long status() const { return status_; }

private:
    long status_;
};

// The body grew beyond `HttpOptions::max_body_bytes` (counted after decoding); the transfer was cut.
class HttpBodyTooLargeError : public HttpError {
public:
    using HttpError::HttpError;
};

// The caller asked to stop (HttpOptions::cancelled) while the request was under way.
class HttpCancelledError : public HttpError {
public:
    using HttpError::HttpError;
};

// The connection closed before the body announced by Content-Length had arrived.
class HttpIncompleteBodyError : public HttpError {
public:
    HttpIncompleteBodyError(const std::string& message, std::optional<std::uint64_t> content_length,
                            std::string content_encoding)
        : HttpError(message), content_length_(content_length), content_encoding_(std::move(content_encoding)) {}
    [[nodiscard]] std::optional<std::uint64_t> content_length() const { return content_length_; }
    // Non-empty when the body was sent compressed (the announced length is then the compressed one).
    [[nodiscard]] const std::string& content_encoding() const { return content_encoding_; }

private:
    std::optional<std::uint64_t> content_length_;
    std::string content_encoding_;
};

// What libcurl may speak on the first request and after each redirect.
enum class HttpProtocols { http_and_https, https_only };

struct HttpOptions {
    // Limit for the whole exchange, from connecting to the last byte of the body.
    std::chrono::milliseconds timeout{std::chrono::seconds(30)};
    // With this set, `timeout` limits connecting and each silence of the server instead of the whole
    // exchange: a large download on a slow line may take longer as long as data keeps coming.
    bool timeout_is_idle_limit = false;
    // A status of 400 or above is a failure (HttpStatusError); otherwise the body is delivered as is.
    bool fail_on_error_status = true;
    HttpProtocols protocols = HttpProtocols::http_and_https;
    // Trust anchors instead of the system's (a test authority); verification stays on either way.
    std::optional<std::filesystem::path> ca_file;
    // Texts replaced by a mask in every failure message (also in their percent-encoded form).
    std::vector<std::string> secrets;
    // When set, a body larger than this, counted as it arrives and after decoding (a small gzip
    // answer can unpack to gigabytes), ends the transfer with HttpBodyTooLargeError.
    std::optional<std::uint64_t> max_body_bytes;
    // Asked several times a second while the request runs (from the calling thread); true ends it
    // with HttpCancelledError. Lets a progress window stop a look-up without waiting for a time-out.
    std::function<bool()> cancelled;
};

struct HttpResponse {
    long status = 0;
    std::string body;
};

// What is known of a streamed response once it has ended.
struct HttpStreamResult {
    long status = 0;
    std::optional<std::uint64_t> content_length;  // as announced by the server, if it did
    std::string content_encoding;                 // e.g. "gzip"; empty when the body was not encoded
    std::uint64_t bytes_received = 0;             // after decoding
};

// GET `url` and return the whole body.
[[nodiscard]] HttpResponse http_get(const std::string& url, const HttpOptions& options);

// GET `url` and hand the body to `sink` piece by piece as it arrives. An exception thrown by `sink`
// aborts the transfer and propagates unchanged. With `fail_on_error_status` the body of an error
// response never reaches the sink.
HttpStreamResult http_get_stream(const std::string& url, const HttpOptions& options,
                                 const std::function<void(std::string_view piece)>& sink);

// `text` with every occurrence of each secret, raw or percent-encoded, replaced by a mask.
[[nodiscard]] std::string mask_secrets(std::string text, const std::vector<std::string>& secrets);

// The percent-encoded form of `text` for one path segment (unreserved characters stay as they are).
[[nodiscard]] std::string percent_encode_segment(std::string_view text);

}  // namespace semir
