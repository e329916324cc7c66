#pragma once
// Small helpers for UTF-8 text as documents deliver it: white space in the Unicode sense (a PDF or a
// workbook may hold no-break or ideographic spaces where a user sees a blank) and lengths in code
// points (one per Korean syllable) rather than bytes.
//
// Bytes that are not valid UTF-8 are taken one at a time as ordinary, non-blank characters, so these
// helpers never fail on damaged text.

#include <cstddef>
#include <string>
#include <string_view>

namespace semir {

// The white space that Python's str.isspace() recognises: the ASCII blanks and controls \t \n \v \f \r
// and U+001C..U+001F, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
[[nodiscard]] bool is_unicode_space(char32_t code_point);

// U+FFFD, which stands for bytes that are not UTF-8.
inline constexpr std::string_view UTF8_REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// Length in bytes of the well-formed UTF-8 sequence at text[offset] (1 to 4), or 0 when the bytes
// there are not one: a stray continuation byte, an overlong form, a surrogate, a value beyond
// U+10FFFF or a sequence cut short. The one definition of well-formed that every helper here uses.
[[nodiscard]] std::size_t utf8_sequence_length(std::string_view text, std::size_t offset);

// Whether every character of `text` is well-formed UTF-8. Quick on ASCII and Korean syllables, which
// are nearly all the text of a case.
[[nodiscard]] bool is_well_formed_utf8(std::string_view text);

// Decodes the character at text[offset]. Returns its length in bytes (at least 1) and stores it in
// *code_point; an invalid or truncated sequence counts as one byte whose value is U+FFFD.
std::size_t decode_utf8_at(std::string_view text, std::size_t offset, char32_t* code_point);

// `text` without white space at either end.
[[nodiscard]] std::string_view trim_unicode_space(std::string_view text);

// `text` with every white-space character removed.
[[nodiscard]] std::string remove_unicode_space(std::string_view text);

// Byte length of the white-space character at the start of `text`, or 0 when it starts otherwise.
[[nodiscard]] std::size_t leading_space_length(std::string_view text);
// Byte length of the white-space character at the end of `text`, or 0 when it ends otherwise.
[[nodiscard]] std::size_t trailing_space_length(std::string_view text);

// `bytes` read as UTF-8 the way a strict decoder that replaces errors reads them: each ill-formed
// sequence (the longest prefix of a valid sequence, or one stray byte) becomes one U+FFFD. Text
// from outside (a web page, a service's answer) goes through this before anything else reads it.
[[nodiscard]] std::string repair_utf8(std::string_view bytes);

// Appends `code_point` (at most U+10FFFF) to `out` in UTF-8.
void append_utf8(std::string& out, char32_t code_point);

// The number of characters (code points; an invalid byte counts as one).
[[nodiscard]] std::size_t count_code_points(std::string_view text);

}  // namespace semir
