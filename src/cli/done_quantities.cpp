/*
 * Turns a JSON object of quantities into a map keyed by its member names. The checks run from the
 * outside in: the file opens, its size is within the limit, it holds an object, then its members
 * one after another. The first fault throws, so the caller gets the complete map or none.
 */
#include "cli/done_quantities.h"

#include "case/engine_input.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace semir::cli {
namespace {

// A list of quantities for the rows of one bill: far below this.
constexpr std::uintmax_t MAX_DONE_FILE_BYTES = 16U * 1024U * 1024U;

}  // namespace

DoneQuantities read_done_quantities(const std::filesystem::path& path, const std::string& label) {
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    std::ifstream in(path, std::ios::binary);
    if (size_error || !in) throw CaseFileError("수행수량 파일을 읽을 수 없습니다: '" + label + "'");
    if (size > MAX_DONE_FILE_BYTES) throw CaseFileError("수행수량 파일이 너무 큽니다: '" + label + "'");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With exceptions off, malformed text yields a discarded value, which is not an object either,
    // so the next check covers both cases.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) {
        throw CaseFileError("수행수량 파일 " + label + "은 {\"순번\": \"수량\", ...} 형태의 JSON이어야 합니다");
    }
    DoneQuantities done;
    for (const auto& [seq, value] : document.items()) {
        const std::string where = label + " 항목 '" + seq + "': ";
        std::string quantity_text;
        if (value.is_string()) {
            quantity_text = value.get<std::string>();
        } else if (value.is_number_integer() || value.is_number_unsigned()) {
            // An integer is turned back into digits so that 120 and "120" take the same Decimal
            // path. An unquoted 12.5 is a floating-point value and is refused below; "12.5" is
            // accepted.
            quantity_text = value.dump();
        } else {
            throw CaseFileError(where + "수량은 \"120\"처럼 숫자를 적은 문자열이어야 합니다");
        }
        const auto quantity = Decimal::try_parse(quantity_text);
        if (!quantity) throw CaseFileError(where + "숫자가 아닙니다: '" + quantity_text + "'");
        if (*quantity < Decimal(0)) throw CaseFileError(where + "수행수량은 0 이상이어야 합니다");
        done.emplace(seq, *quantity);
    }
    return done;
}

}  // namespace semir::cli
