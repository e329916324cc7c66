#pragma once
// The maker's version manifest and the offer built from it.
//
// The manifest at "/versions.json" of the update server is a JSON object keyed by product; this
// program's entry "semir" holds the published "version" and an optional "notice". Any version text
// other than the running one is offered (older ones included: the maker may withdraw a release).

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace semir::update {

inline constexpr const char* UPDATE_PRODUCT_NAME = "semir";
inline constexpr const char* MANIFEST_PATH = "/versions.json";
inline constexpr std::chrono::milliseconds MANIFEST_TIMEOUT{std::chrono::seconds(5)};

struct UpdateOffer {
    std::string latest_version;
    std::string text;  // the question shown to the user
};

// "새 버전(…)이 있습니다. (현재 버전: …)\n{notice}\n\n지금 자동으로 업데이트하시겠습니까?", trimmed.
[[nodiscard]] std::string build_offer_text(std::string_view latest_version, std::string_view running_version,
                                           std::string_view notice);

// The offer a manifest makes to the running version; absent when it offers nothing or is not a
// manifest at all (not JSON, no product entry, an entry or a member of the wrong kind). Never throws.
[[nodiscard]] std::optional<UpdateOffer> read_update_offer(std::string_view manifest_json,
                                                           std::string_view running_version);

// Fetches the manifest from `base_url` over HTTPS and reads it; absent on any failure (no network,
// time-out, error status, malformed manifest). Never throws: the check is silent by design.
[[nodiscard]] std::optional<UpdateOffer> fetch_update_offer(const std::string& base_url,
                                                            std::string_view running_version,
                                                            const std::optional<std::filesystem::path>& ca_file,
                                                            std::chrono::milliseconds timeout = MANIFEST_TIMEOUT);

}  // namespace semir::update
