#pragma once
// A quick reading of the shape nearly every list element of a case file has: one JSON object whose
// members are all plain strings ({"name": "철근 SD400", "remaining_qty": "1.5", ...}), every member one
// the record knows, each given once, no string holding an escape.
//
// It is a shortcut, never a second judge. Anything else (an escape, a number, null, a member that is
// missing, unknown or repeated, text that is not JSON or not UTF-8, blanks around the object) is not
// read here, and the caller parses the element in full, which accepts or refuses it with its own
// message. What the shortcut does read, the full parse reads as the same texts.

#include <cstddef>
#include <span>
#include <string_view>

namespace semir {

// True when `text` is such an object with every one of `names` (at most 32) as a member; `values`
// (as many as `names`) then holds each member's text, pointing into `text`.
[[nodiscard]] bool read_plain_record(std::string_view text, std::span<const std::string_view> names,
                                     std::span<std::string_view> values);

}  // namespace semir
