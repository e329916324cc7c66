#pragma once
// A typed or pasted entry that does not read; what() is the whole Korean message (UTF-8) shown to the
// user under "입력 오류". The desktop's InputError is one of these.

#include <stdexcept>

namespace semir {

class EntryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace semir
