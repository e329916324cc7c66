#include "platform/text/json_text.h"

#include <algorithm>
#include <string>

namespace semir {
namespace {

// Where the parser stopped, as the user reads it; the parser's own English sentence never reaches a
// message.
std::string korean_detail(std::string_view text, const nlohmann::json::exception& error) {
    if (const auto* parse_error = dynamic_cast<const nlohmann::json::parse_error*>(&error)) {
        // The parser counts bytes from 1 and points at the offending one.
        const std::size_t end = std::min(parse_error->byte == 0 ? 0 : parse_error->byte - 1, text.size());
        const std::string_view before = text.substr(0, end);
        const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
        const std::size_t line_start = before.rfind('\n');
        const std::size_t column = end - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
        return std::to_string(line) + "행 " + std::to_string(column) + "열";
    }
    if (dynamic_cast<const nlohmann::json::out_of_range*>(&error) != nullptr) return "범위를 벗어난 숫자가 있습니다";
    return "읽을 수 없는 값이 있습니다";
}

}  // namespace

nlohmann::json parse_json_text(std::string_view text, std::string_view source) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw JsonReadError(std::string(source) + "의 형식이 JSON이 아닙니다 (" + korean_detail(text, error) + ")");
    }
}

}  // namespace semir
