#pragma once
// A quick reading of the shape nearly every list element of a case file has: one JSON object whose
// members are all plain strings ({"name": "철근 SD400", "remaining_qty": "1.5", ...}), every member one
// the record knows, each given once, every member the record needs among them, no string holding an
// escape. Members a record may leave out (a row's 규격 and 단위) are often absent: a bill typed by hand
// has none, and such rows must not fall to the full reading.
//
// It is a shortcut, never a second judge. Anything else (an escape, a number, null, a needed member
// missing, a member unknown or repeated, text that is not JSON or not UTF-8, blanks around the object)
// is not read here, and the caller parses the element in full, which accepts or refuses it with its
// own message. What the shortcut does read, the full parse reads as the same texts.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace semir {

// True when `text` is such an object whose members are among `names` (at most 32), with every name
// whose bit is set in `required` (bit i for names[i]). `values` (as many as `names`) then holds each
// given member's text, pointing into `text`, and a default string_view (a null data()) for each
// member not given, which no given text has.
[[nodiscard]] bool read_plain_record(std::string_view text, std::span<const std::string_view> names,
                                     std::uint32_t required, std::span<std::string_view> values);

}  // namespace semir
