#include "platform/documents/workbook_reader.h"

#include "platform/text/path_text.h"

namespace semir {

std::string workbook_failure(const std::filesystem::path& path, std::string_view reason) {
    return "엑셀 파일을 읽을 수 없습니다: " + path_to_utf8(path) + " — " + std::string(reason);
}

}  // namespace semir
