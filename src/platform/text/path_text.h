#pragma once
// File paths as UTF-8 text. Every name the program shows or hands to a library that takes UTF-8 file
// names passes through here: on Windows a path holds UTF-16, and converting it through a plain
// `char` string would use the C library's locale instead of UTF-8 (and fail on Korean names).

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace semir {

// A path as UTF-8 text, for messages and for libraries that take UTF-8 file names.
[[nodiscard]] std::string path_to_utf8(const std::filesystem::path& path);

// The path named by UTF-8 text (a command-line argument, a name from a JSON document).
[[nodiscard]] std::filesystem::path path_from_utf8(std::string_view text);

// std::fopen for a path of any name: on Windows through the UTF-16 name, which the narrow call would
// pass through the ANSI code page. `mode` is ASCII ("rb", "wb"). Null on failure, errno set.
[[nodiscard]] std::FILE* open_c_file(const std::filesystem::path& path, const char* mode);

}  // namespace semir
