/*
 * Runs one blocking GET per call on a fresh libcurl handle and turns a failed transfer into an
 * exception of the HttpError family. http_get only collects what http_get_stream delivers. During
 * the transfer libcurl calls back into write_piece and check_cancelled; neither lets an exception
 * out, and write_piece leaves its failure in the shared Transfer, to be rethrown once libcurl has
 * returned. Messages that contain the address go through mask_secrets before they are thrown.
 */
#include "platform/network/http_client.h"

#include "platform/text/path_text.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>

namespace semir {
namespace {

constexpr const char* kMask = "***";
// An eleventh redirect ends the request with CURLE_TOO_MANY_REDIRECTS.
constexpr long kMaxRedirects = 10;

void initialise_curl_once() {
    static std::once_flag once;
    // If the initialisation throws, the flag stays unset and the next request tries again; threads
    // arriving meanwhile wait for the running attempt.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw HttpError("통신 기능을 초기화하지 못했습니다.");
        }
    });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// "10초", "0.3초": the time-out as the user reads it.
std::string seconds_text(std::chrono::milliseconds timeout) {
    char text[32];
    std::snprintf(text, sizeof text, "%g초", static_cast<double>(timeout.count()) / 1000.0);
    return text;
}

// Turns a failed transfer into the Korean sentence the user sees.
[[noreturn]] void throw_transfer_failure(CURLcode code, const std::string& url, const char* error_buffer,
                                         const HttpOptions& options) {
    // libcurl's buffer holds the more specific text but can be empty, in which case the general
    // text for the code is used. Masking is applied to the finished sentence because the detail
    // may repeat parts of the address.
    std::string detail = (error_buffer != nullptr && error_buffer[0] != '\0') ? error_buffer : curl_easy_strerror(code);
    const auto masked = [&](const std::string& text) { return mask_secrets(text, options.secrets); };
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            throw HttpTimeoutError(
                masked("서버가 제한 시간(" + seconds_text(options.timeout) + ") 안에 응답하지 않았습니다: " + url));
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT: throw HttpError(masked("서버에 연결할 수 없습니다: " + url + " (" + detail + ")"));
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            throw HttpError(masked("서버의 보안 인증서를 확인할 수 없습니다: " + url + " (" + detail + ")"));
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            throw HttpError(
                masked("요청 주소가 올바르지 않거나 허용되지 않은 방식입니다: " + url + " (" + detail + ")"));
        case CURLE_TOO_MANY_REDIRECTS:
            throw HttpError(masked("서버가 다른 주소로 넘기는 횟수가 너무 많습니다: " + url));
        default: throw HttpError(masked("서버와 통신하지 못했습니다: " + url + " (" + detail + ")"));
    }
}

// "4MB", "512KB", "100바이트": a size limit as the user reads it.
std::string size_text(std::uint64_t bytes) {
    // A larger unit is used only when it divides the size exactly, so no limit is shown rounded:
    // 1572864 bytes is not a whole number of MB and reads "1536KB", while 1500 stays in bytes.
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + "MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + "KB";
    return std::to_string(bytes) + "바이트";
}

// State shared by http_get_stream and write_piece for one transfer. `sink` points at the caller's
// function and is not owned. `bytes` counts the pieces the sink has accepted and never passes
// `max_bytes` when that is set. The message is prepared beforehand because write_piece sees
// neither the address nor the secrets.
struct Transfer {
    const std::function<void(std::string_view)>* sink = nullptr;
    std::exception_ptr sink_failure;
    std::uint64_t bytes = 0;
    std::optional<std::uint64_t> max_bytes;
    std::string too_large_message;  // already masked
};

extern "C" size_t write_piece(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    try {
        // Compares with the room left, which cannot wrap below zero because `bytes` never exceeds
        // the limit. With a limit of 10 and 8 bytes received, a piece of 3 is more than the
        // remaining 2, and none of it reaches the sink.
        if (transfer->max_bytes && length > *transfer->max_bytes - transfer->bytes) {
            throw HttpBodyTooLargeError(transfer->too_large_message);
        }
        (*transfer->sink)(std::string_view(data, length));
    } catch (...) {
        // An exception must not unwind through libcurl's C frames, so it is kept here until
        // curl_easy_perform has returned.
        transfer->sink_failure = std::current_exception();
        return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
    }
    transfer->bytes += length;
    return length;
}

// A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which becomes
// HttpCancelledError. An exception from the caller's function counts as a wish to cancel and is
// not passed on.
extern "C" int check_cancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancelled = static_cast<const std::function<bool()>*>(user);
    try {
        return (*cancelled)() ? 1 : 0;
    } catch (...) {
        return 1;
    }
}

// curl_easy_setopt is variadic and converts nothing, so `Value` must already be the type the
// option reads. That is why numbers are passed as 1L or cast to long.
template <typename Value>
void set_option(CURL* handle, CURLoption option, Value value) {
    if (curl_easy_setopt(handle, option, value) != CURLE_OK) {
        throw HttpError("통신 설정을 적용하지 못했습니다.");
    }
}

}  // namespace

std::string percent_encode_segment(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte of 0x80 or above would be negative and the shift below
        // would give a negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            // Each byte is encoded by itself: a space becomes %20, "/" becomes %2F and so cannot
            // start a new segment, and a Korean syllable of three UTF-8 bytes becomes three such
            // groups.
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string mask_secrets(std::string text, const std::vector<std::string>& secrets) {
    const auto replace_all = [&](const std::string& secret) {
        // An empty text is found at every position, so the loop below would insert masks without
        // end.
        if (secret.empty()) return;
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
            text.replace(at, secret.size(), kMask);
            // The search goes on behind the mask. A secret such as "*" would otherwise be found
            // again inside it, forever.
            at += std::char_traits<char>::length(kMask);
        }
    };
    for (const std::string& secret : secrets) {
        replace_all(secret);
        // A secret placed in a path appears there in encoded form: "a/b" shows up as "a%2Fb",
        // which the raw search misses.
        replace_all(percent_encode_segment(secret));
    }
    return text;
}

HttpStreamResult http_get_stream(const std::string& url, const HttpOptions& options,
                                 const std::function<void(std::string_view piece)>& sink) {
    initialise_curl_once();
    CurlHandle handle(curl_easy_init());
    if (!handle) throw HttpError("통신 기능을 초기화하지 못했습니다.");
    CURL* curl = handle.get();

    char error_buffer[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    transfer.sink = &sink;
    transfer.max_bytes = options.max_body_bytes;
    if (options.max_body_bytes) {
        transfer.too_large_message = mask_secrets(
            "서버의 응답이 허용된 크기(" + size_text(*options.max_body_bytes) + ")를 넘어 받기를 중단했습니다: " + url,
            options.secrets);
    }
    // The same list governs the first address and each redirect, so with https_only a server
    // cannot lead the request on to plain http.
    const char* protocols = options.protocols == HttpProtocols::https_only ? "https" : "http,https";

    set_option(curl, CURLOPT_ERRORBUFFER, error_buffer);
    set_option(curl, CURLOPT_URL, url.c_str());
    set_option(curl, CURLOPT_PROTOCOLS_STR, protocols);
    set_option(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    set_option(curl, CURLOPT_FOLLOWLOCATION, 1L);
    set_option(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    set_option(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    set_option(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // curl takes file names as narrow text (UTF-8 on Windows, where a path's own text is UTF-16).
    const std::string ca_file = options.ca_file ? path_to_utf8(*options.ca_file) : std::string();
    if (options.ca_file) set_option(curl, CURLOPT_CAINFO, ca_file.c_str());
    if (options.timeout_is_idle_limit) {
        // Less than one byte per second for the whole limit counts as a silent server.
        set_option(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // This option takes whole seconds, and 0 would switch the check off, so short limits are
        // raised to 1: 300 ms gives 1, 2500 ms gives 2. CURLOPT_TIMEOUT_MS stays unset in this
        // branch, which leaves the total time unlimited.
        set_option(curl, CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, options.timeout.count() / 1000)));
    } else {
        set_option(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    }
    set_option(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.timeout.count()));
    set_option(curl, CURLOPT_NOSIGNAL, 1L);  // safe on background threads
    set_option(curl, CURLOPT_ACCEPT_ENCODING, "");
    // When this is off, an error page arrives at the sink like any other body, and the caller has
    // to look at `status`.
    set_option(curl, CURLOPT_FAILONERROR, options.fail_on_error_status ? 1L : 0L);
    set_option(curl, CURLOPT_USERAGENT, "semir");
    set_option(curl, CURLOPT_WRITEFUNCTION, write_piece);
    set_option(curl, CURLOPT_WRITEDATA, &transfer);
    if (options.cancelled) {
        set_option(curl, CURLOPT_XFERINFOFUNCTION, check_cancelled);
        set_option(curl, CURLOPT_XFERINFODATA, const_cast<std::function<bool()>*>(&options.cancelled));
        // libcurl calls the progress function only while NOPROGRESS is 0.
        set_option(curl, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(curl);
    // Comes first because libcurl knows this case only as a write error, while the stored
    // exception has the real reason, either the sink's own or HttpBodyTooLargeError.
    if (transfer.sink_failure) std::rethrow_exception(transfer.sink_failure);

    HttpStreamResult result;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        // After redirects this is the address that actually answered with the error. The text
        // belongs to the handle, hence the copy.
        char* effective = nullptr;
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
        const std::string where = effective != nullptr ? effective : url;
        throw HttpStatusError(
            mask_secrets("서버가 오류로 응답했습니다 (HTTP " + std::to_string(result.status) + "): " + where,
                         options.secrets),
            result.status);
    }
    // libcurl reports -1 when no length was announced, and `content_length` then stays absent.
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
        result.content_length = static_cast<std::uint64_t>(length);
    }
    curl_header* encoding = nullptr;
    // The -1 selects the last request of a redirect chain, so a redirect's own header is not taken
    // for the body's.
    if (curl_easy_header(curl, "Content-Encoding", 0, CURLH_HEADER, -1, &encoding) == CURLHE_OK &&
        encoding != nullptr && encoding->value != nullptr) {
        result.content_encoding = encoding->value;
        if (result.content_encoding == "identity") result.content_encoding.clear();
    }
    // Handled ahead of the general failures because this exception carries the length and encoding
    // gathered above.
    if (code == CURLE_PARTIAL_FILE) {
        throw HttpIncompleteBodyError(mask_secrets("서버와의 연결이 응답 도중에 끊겼습니다: " + url, options.secrets),
                                      result.content_length, result.content_encoding);
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        throw HttpCancelledError(mask_secrets("조회를 취소했습니다: " + url, options.secrets));
    }
    if (code != CURLE_OK) throw_transfer_failure(code, url, error_buffer, options);
    result.bytes_received = transfer.bytes;
    return result;
}

// If the transfer fails, the exception leaves before the return, and the part of the body received
// so far is dropped.
HttpResponse http_get(const std::string& url, const HttpOptions& options) {
    HttpResponse response;
    const HttpStreamResult result =
        http_get_stream(url, options, [&](std::string_view piece) { response.body.append(piece); });
    response.status = result.status;
    return response;
}

}  // namespace semir
