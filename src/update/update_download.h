#pragma once
// The download of a published program: streamed to a file beside the running one, checked for
// completeness, then for the publisher's signature before anything may use it.

#include "update/swap_script.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace semir::update {

inline constexpr std::chrono::milliseconds DOWNLOAD_TIMEOUT{std::chrono::seconds(60)};
inline constexpr std::size_t DOWNLOAD_CHUNK_BYTES = 262144;  // 256 KiB per write

// The operating system's own check of a downloaded program, run before the publisher's signature:
// Authenticode on Windows, none elsewhere. It throws CodeSignatureError when the system does not
// trust the file.
using SystemSignatureCheck = std::function<void(const std::filesystem::path&)>;
[[nodiscard]] SystemSignatureCheck system_signature_check();

struct UpdateSource {
    std::string program_url;                       // the new executable
    std::string signature_url;                     // its detached signature (not used where the system verifies it)
    std::string public_key_hex;                    // the publisher's key, built into the program
    std::optional<std::filesystem::path> ca_file;  // trust anchors instead of the system's (tests)
    std::chrono::milliseconds timeout = DOWNLOAD_TIMEOUT;
    SystemSignatureCheck verify_system_signature = system_signature_check();
};

// The address of the program `files` names on the server at `base_url` (its non-ASCII name
// percent-encoded, as every client sends it); its signature is the same address plus ".sig".
[[nodiscard]] std::string published_program_url(const std::string& base_url, const UpdateFileNames& files);

// The source of the published program on the server at `base_url`, for this platform.
[[nodiscard]] UpdateSource update_source(const std::string& base_url, const std::string& public_key_hex,
                                         const std::optional<std::filesystem::path>& ca_file);

// Downloads the program to `target` (replacing any earlier file) and verifies it. Throws an
// exception carrying the Korean failure text: a transfer failure, "다운로드가 중간에 끊겼습니다
// ({total}/{expected}바이트)" for a body shorter or longer than announced (unless sent compressed),
// a write failure or a failed signature check. Whatever it leaves in `target` on failure is the
// caller's to remove.
void download_update(const UpdateSource& source, const std::filesystem::path& target);

}  // namespace semir::update
