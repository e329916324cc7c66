/*
 * Downloads a JSON manifest, picks out one product's version and notice, and turns a version that
 * differs from the running one into a question for the user. fetch_update_offer gathers the body
 * under a size cap and passes it to read_update_offer, which checks the kind of each member before
 * build_offer_text words the question. A manifest that cannot be used ends as an empty optional.
 */
#include "update/update_manifest.h"

#include "platform/network/http_client.h"
#include "platform/text/utf8_text.h"

#include <nlohmann/json.hpp>

namespace semir::update {
namespace {

// A manifest is a few hundred bytes; a server that sends more is not one.
constexpr std::size_t kMaxManifestBytes = 1024 * 1024;

}  // namespace

std::string build_offer_text(std::string_view latest_version, std::string_view running_version,
                             std::string_view notice) {
    std::string text = "새 버전(";
    text.append(latest_version);
    text += ")이 있습니다. (현재 버전: ";
    text.append(running_version);
    text += ")\n";
    text.append(notice);
    text += "\n\n지금 자동으로 업데이트하시겠습니까?";
    // Trimming touches the ends alone, so an empty notice still leaves three newlines in a row
    // before the closing question.
    return std::string(trim_unicode_space(text));
}

std::optional<UpdateOffer> read_update_offer(std::string_view manifest_json, std::string_view running_version) {
    // With exceptions off, malformed text yields a discarded value, which fails the is_object()
    // test below.
    const nlohmann::json manifest = nlohmann::json::parse(manifest_json, nullptr, /*allow_exceptions=*/false);
    if (!manifest.is_object()) return std::nullopt;
    const auto entry = manifest.find(UPDATE_PRODUCT_NAME);
    if (entry == manifest.end() || !entry->is_object()) return std::nullopt;

    const auto version = entry->find("version");
    if (version == entry->end() || version->is_null()) return std::nullopt;
    if (!version->is_string()) return std::nullopt;
    const std::string latest = version->get<std::string>();

    std::string notice;
    if (const auto found = entry->find("notice"); found != entry->end() && !found->is_null()) {
        // A missing or null notice is merely empty, but one of another kind rejects the whole
        // offer.
        if (!found->is_string()) return std::nullopt;
        notice = found->get<std::string>();
    }
    // Versions are compared as text, not ranked: "1.2" and "1.2.0" count as different.
    if (latest.empty() || latest == running_version) return std::nullopt;
    return UpdateOffer{latest, build_offer_text(latest, running_version, notice)};
}

std::optional<UpdateOffer> fetch_update_offer(const std::string& base_url, std::string_view running_version,
                                              const std::optional<std::filesystem::path>& ca_file,
                                              std::chrono::milliseconds timeout) {
    try {
        HttpOptions options;
        options.timeout = timeout;
        options.protocols = HttpProtocols::https_only;
        options.ca_file = ca_file;
        std::string body;
        (void)http_get_stream(base_url + MANIFEST_PATH, options, [&](std::string_view piece) {
            // Tested before appending, so body never grows past 1,048,576 bytes.
            if (body.size() + piece.size() > kMaxManifestBytes) throw HttpError("manifest too large");
            body.append(piece);
        });
        return read_update_offer(body, running_version);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace semir::update
