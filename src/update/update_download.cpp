#include "update/update_download.h"

#include "platform/network/code_signature.h"
#include "platform/network/http_client.h"
#include "platform/text/path_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace semir::update {
namespace {

// A signature is 64 bytes; a server that sends more is not sending one.
constexpr std::size_t kMaxSignatureBytes = 4096;

class DownloadWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Collects the pieces of the body and writes them in chunks of DOWNLOAD_CHUNK_BYTES.
class ChunkedFileWriter {
public:
    explicit ChunkedFileWriter(const std::filesystem::path& target) : target_(target) {
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        file_.reset(open_c_file(target, "wb"));
        if (!file_) fail();
        pending_.reserve(DOWNLOAD_CHUNK_BYTES);
    }

    void add(std::string_view piece) {
        while (!piece.empty()) {
            const std::size_t room = DOWNLOAD_CHUNK_BYTES - pending_.size();
            const std::size_t taken = std::min(room, piece.size());
            pending_.append(piece.substr(0, taken));
            piece.remove_prefix(taken);
            if (pending_.size() == DOWNLOAD_CHUNK_BYTES) write_pending();
        }
    }

    // Writes what is left and closes the file; returns the number of bytes written in all.
    std::uint64_t finish() {
        write_pending();
        if (file_ && std::fclose(file_.release()) != 0) fail();
        return written_;
    }

private:
    void write_pending() {
        if (pending_.empty()) return;  // an empty chunk is never written
        if (std::fwrite(pending_.data(), 1, pending_.size(), file_.get()) != pending_.size()) fail();
        written_ += pending_.size();
        pending_.clear();
    }

    [[noreturn]] void fail() const {
        throw DownloadWriteError("새 버전 파일을 저장할 수 없습니다: " + path_to_utf8(target_) + " (" +
                                 std::strerror(errno) + ")");
    }

    std::filesystem::path target_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::string pending_;
    std::uint64_t written_ = 0;
};

std::string interrupted_message(std::uint64_t total, std::uint64_t expected) {
    return "다운로드가 중간에 끊겼습니다 (" + std::to_string(total) + "/" + std::to_string(expected) + "바이트)";
}

HttpOptions download_options(const UpdateSource& source) {
    HttpOptions options;
    options.timeout = source.timeout;
    options.timeout_is_idle_limit = true;
    options.protocols = HttpProtocols::https_only;
    options.ca_file = source.ca_file;
    return options;
}

void fetch_program(const UpdateSource& source, const std::filesystem::path& target) {
    ChunkedFileWriter writer(target);
    HttpStreamResult result;
    try {
        result = http_get_stream(source.program_url, download_options(source),
                                 [&](std::string_view piece) { writer.add(piece); });
    } catch (const HttpIncompleteBodyError& cut_short) {
        // The connection closed before the announced length: report what arrived.
        const std::uint64_t total = writer.finish();
        if (cut_short.content_length() && cut_short.content_encoding().empty()) {
            throw std::runtime_error(interrupted_message(total, *cut_short.content_length()));
        }
        throw;
    }
    const std::uint64_t total = writer.finish();
    if (result.content_length && result.content_encoding.empty() && total != *result.content_length) {
        throw std::runtime_error(interrupted_message(total, *result.content_length));
    }
}

std::string fetch_signature(const UpdateSource& source) {
    std::string signature;
    try {
        (void)http_get_stream(source.signature_url, download_options(source), [&](std::string_view piece) {
            if (signature.size() + piece.size() > kMaxSignatureBytes) {
                throw CodeSignatureError("내려받은 파일의 서명 형식이 올바르지 않습니다.");
            }
            signature.append(piece);
        });
    } catch (const HttpStatusError& error) {
        if (error.status() == 404 || error.status() == 410) {
            throw CodeSignatureError("내려받은 파일에 서명이 없습니다.");
        }
        throw;
    }
    return signature;
}

}  // namespace

SystemSignatureCheck system_signature_check() {
#ifdef _WIN32
    return [](const std::filesystem::path& file) { verify_authenticode_signature(file); };
#else
    return {};
#endif
}

std::string published_program_url(const std::string& base_url, const UpdateFileNames& files) {
    const std::string_view path = files.download_path;
    const auto last_slash = path.rfind('/');
    return base_url + std::string(path.substr(0, last_slash + 1)) + percent_encode_segment(path.substr(last_slash + 1));
}

UpdateSource update_source(const std::string& base_url, const std::string& public_key_hex,
                           const std::optional<std::filesystem::path>& ca_file) {
    const std::string program_url = published_program_url(base_url, UPDATE_FILES);
    return UpdateSource{program_url, program_url + ".sig", public_key_hex, ca_file};
}

void download_update(const UpdateSource& source, const std::filesystem::path& target) {
    fetch_program(source, target);
    // The system's verifier accepts any publisher with a code-signing certificate; the Ed25519
    // signature under the key built into this program accepts only ours.
    if (source.verify_system_signature) source.verify_system_signature(target);
    verify_detached_signature(target, fetch_signature(source), source.public_key_hex);
}

}  // namespace semir::update
