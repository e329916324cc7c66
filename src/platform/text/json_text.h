#pragma once
// Reading JSON text that came from outside (a service's answer, a settings file).

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string_view>

namespace semir {

// Text that is not JSON, or JSON without the members its reader needs.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses `text`; on failure throws JsonReadError("{source}의 형식이 JSON이 아닙니다 (...)").
// `source` names the text for the user, e.g. "ECOS 응답".
[[nodiscard]] nlohmann::json parse_json_text(std::string_view text, std::string_view source);

}  // namespace semir
