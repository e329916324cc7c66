#include "update/publish/release_manifest.h"

#include "update/update_manifest.h"

#include <sodium.h>
#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>

namespace semir::update {

std::string release_manifest_json(const ReleaseEntry& entry) {
    nlohmann::ordered_json product;
    product["version"] = entry.version;
    product["notice"] = entry.notice;
    product["download"] = entry.download_url;
    product["sha256"] = entry.sha256_hex;
    product["signature"] = entry.signature_hex;
    nlohmann::ordered_json manifest;
    manifest[UPDATE_PRODUCT_NAME] = product;
    return manifest.dump(2) + "\n";
}

std::string sha256_hex(std::string_view content) {
    if (sodium_init() < 0) throw std::runtime_error("서명 기능을 초기화하지 못했습니다.");
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(content.data()), content.size());
    return hex_text(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string hex_text(std::string_view bytes) {
    std::string hex(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    hex.pop_back();
    return hex;
}

}  // namespace semir::update
