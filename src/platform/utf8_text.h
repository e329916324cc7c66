#pragma once
// UTF-8 text as the outside world sends it: repairing bytes that are not UTF-8, and white space in
// the Unicode sense (the no-break space of HTML pages included).

#include <string>
#include <string_view>

namespace semir {

// `bytes` decoded as UTF-8, each ill-formed sequence (its longest valid-looking prefix, or one stray
// byte) replaced by U+FFFD. Valid input comes back unchanged.
[[nodiscard]] std::string repair_utf8(std::string_view bytes);

// Unicode white space: the ASCII controls \t \n \v \f \r, 0x1C-0x1F, the space, U+0085, the no-break
// space U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
[[nodiscard]] bool is_unicode_space(char32_t code_point);

// Byte length of the white-space character at the start of `text`, or 0 when it starts otherwise.
[[nodiscard]] std::size_t leading_space_length(std::string_view text);

// `text` without white space at either end.
[[nodiscard]] std::string trim_unicode_space(std::string_view text);

// `text` with every white-space character removed.
[[nodiscard]] std::string remove_unicode_space(std::string_view text);

}  // namespace semir
