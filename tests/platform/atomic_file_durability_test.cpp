// What the replacement asks of the system, seen by standing in for the calls themselves: this test
// program defines umask, fsync and rename, which the linker then prefers over the C library's, and
// passes each on to the kernel after noting it. A save must never touch the process-wide umask
// (other threads create files meanwhile), and must flush the new content before the rename and the
// folder after it, so that a power cut cannot leave the user with an empty file.

#include "platform/documents/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool recording = false;
std::vector<std::string> calls;

std::string path_of(int fd) {
    char target[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "?";
}

}  // namespace

extern "C" mode_t umask(mode_t mask) {
    if (recording) calls.push_back("umask");
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

extern "C" int fsync(int fd) {
    if (recording) calls.push_back("fsync " + path_of(fd));
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int rename(const char* from, const char* to) {
    if (recording) calls.push_back(std::string("rename ") + from + " -> " + to);
    return static_cast<int>(::syscall(SYS_rename, from, to));
}

namespace {

TEST(AtomicFileDurability, FlushesTheContentBeforeTheRenameAndTheFolderAfterItWithoutTouchingTheUmask) {
    const fs::path folder = fs::canonical(fs::temp_directory_path()) / ("semir-durable-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path target = folder / "물가변동.xlsx";
    std::ofstream(target) << "old";
    fs::permissions(target, static_cast<fs::perms>(0640));

    std::string temporary;
    calls.clear();
    recording = true;
    semir::replace_file_atomically(target, [&](const fs::path& path) {
        temporary = path.string();
        std::ofstream(path) << "new";
    });
    recording = false;

    EXPECT_EQ(calls, (std::vector<std::string>{"fsync " + temporary, "rename " + temporary + " -> " + target.string(),
                                               "fsync " + folder.string()}));
    EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0640));

    // A new file gets the usual mode of a new file, which the kernel works out from the umask.
    const mode_t before = ::umask(027);
    calls.clear();
    recording = true;
    semir::replace_file_atomically(folder / "new.xlsx", [](const fs::path& path) { std::ofstream(path) << "x"; });
    recording = false;
    ::umask(before);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "umask"), 0);
    EXPECT_EQ(fs::status(folder / "new.xlsx").permissions(), static_cast<fs::perms>(0640));
    fs::remove_all(folder);
}

}  // namespace
