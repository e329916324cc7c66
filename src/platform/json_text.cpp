#include "platform/json_text.h"

#include "platform/utf8_text.h"

#include <string>

namespace semir {

nlohmann::json parse_json_text(std::string_view text, std::string_view source) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // The parser's detail may quote bytes of the text that are not UTF-8.
        throw JsonReadError(std::string(source) + "의 형식이 JSON이 아닙니다 (" + repair_utf8(error.what()) + ")");
    }
}

}  // namespace semir
