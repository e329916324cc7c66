#pragma once
// The text of a JSON document with its insignificant white space squeezed: a UTF-8 byte order mark
// and the white space before the first value dropped, every other run of white space outside strings
// cut to one blank. The tokens and strings stay exactly as they were, so the squeezed text is JSON
// exactly when the original is, and it means the same. A parser then needs memory for what the
// document says, not for where its bytes sit: a gigabyte of blanks before a small case costs one byte.
//
// Fed in pieces as they are read; a piece may end anywhere, inside a string or an escape included.

#include <string>
#include <string_view>

namespace semir {

class JsonBlankSqueezer {
public:
    // Appends the squeezed form of `piece` (the next bytes of the document) to `out`.
    void feed(std::string_view piece, std::string& out);

private:
    bool at_start_ = true;      // nothing but a byte order mark and white space so far
    std::size_t bom_seen_ = 0;  // bytes of a leading byte order mark matched so far
    bool in_string_ = false;
    bool escaped_ = false;
    bool after_blank_ = false;  // the last byte written outside a string was a blank
};

}  // namespace semir
