/*
 * Redirects descriptor 2 itself to the null device and later puts the saved copy back, so the
 * silence covers the whole process, other threads included.
 */
#include "cli/silenced_stderr.h"

#include <fcntl.h>
#include <cstdio>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace semir::cli {
namespace {

#ifdef _WIN32
int duplicate(int fd) { return _dup(fd); }
int duplicate_onto(int from, int to) { return _dup2(from, to); }
int close_fd(int fd) { return _close(fd); }
int open_null() { return _open("NUL", _O_WRONLY); }
#else
int duplicate(int fd) { return ::dup(fd); }
int duplicate_onto(int from, int to) { return ::dup2(from, to); }
int close_fd(int fd) { return ::close(fd); }
int open_null() { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); }
#endif

constexpr int STDERR_FD = 2;

}  // namespace

SilencedStderr::SilencedStderr() {
    // Text buffered before the switch must still reach the real standard error.
    std::fflush(stderr);
    const int null = open_null();
    if (null < 0) return;  // nothing silenced; the library's line is then seen, nothing worse
    saved_ = duplicate(STDERR_FD);
    if (saved_ >= 0 && duplicate_onto(null, STDERR_FD) < 0) {
        close_fd(saved_);
        // Tells the destructor that there is nothing to restore.
        saved_ = -1;
    }
    close_fd(null);
}

SilencedStderr::~SilencedStderr() {
    if (saved_ < 0) return;
    // Pushes out what was buffered during the silence while descriptor 2 still leads to the null
    // device.
    std::fflush(stderr);
    (void)duplicate_onto(saved_, STDERR_FD);
    close_fd(saved_);
}

}  // namespace semir::cli
