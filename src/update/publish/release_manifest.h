#pragma once
// What a release publishes for the update check: the manifest "/versions.json" and the detached
// signature beside the program.
//
// The manifest's entry "semir" holds the "version" and "notice" the program reads
// (update/update_manifest.h), and for whoever checks a release by hand the program's "download"
// address, its "sha256" and its Ed25519 "signature" (hexadecimal), the same 64 bytes as the
// "<download>.sig" file the program fetches and checks. The program reads neither of the last three:
// the signature file is what it verifies.

#include <string>
#include <string_view>

namespace semir::update {

struct ReleaseEntry {
    std::string version;
    std::string notice;
    std::string download_url;
    std::string sha256_hex;
    std::string signature_hex;
};

// The manifest document (UTF-8 JSON, two-space indented, ending with a line end).
[[nodiscard]] std::string release_manifest_json(const ReleaseEntry& entry);

// SHA-256 of `content` as 64 lower-case hexadecimal digits (as sha256sum prints it).
[[nodiscard]] std::string sha256_hex(std::string_view content);

// `bytes` as lower-case hexadecimal digits.
[[nodiscard]] std::string hex_text(std::string_view bytes);

}  // namespace semir::update
