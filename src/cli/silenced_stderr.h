#pragma once
// While an object of this class lives, whatever a library writes to the standard error goes nowhere.
//
// libxlsxwriter reports its failures twice: as an error code, which the writers turn into a Korean
// message, and as an English line of its own on the standard error ("[ERROR] workbook_close(): ...").
// The command's stderr is the user's message; the library's line would come before it. The writers'
// exceptions pass through; the standard error is back before the command prints its message.

namespace semir::cli {

class SilencedStderr {
public:
    SilencedStderr();
    ~SilencedStderr();
    SilencedStderr(const SilencedStderr&) = delete;
    SilencedStderr& operator=(const SilencedStderr&) = delete;

private:
    int saved_ = -1;  // the standard error's own descriptor, -1 when it could not be set aside
};

}  // namespace semir::cli
