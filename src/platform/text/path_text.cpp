/*
 * Converts paths to and from UTF-8 by way of char8_t strings, which std::filesystem takes as UTF-8
 * on every platform, and opens C files by the path's native name.
 */
#include "platform/text/path_text.h"

#include <string_view>

namespace semir {

std::string path_to_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::FILE* open_c_file(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::string_view narrow(mode);
    // Each char is widened on its own, which gives the right text only because a mode is ASCII.
    const std::wstring wide(narrow.begin(), narrow.end());
    return _wfopen(path.c_str(), wide.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace semir
