#include "platform/atomic_file.h"

#include "platform/save_failure.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace semir {
namespace {

std::string save_failure(const std::filesystem::path& target, const std::string& reason) {
    return "파일을 저장할 수 없습니다: " + target.string() + " (" + reason + ")";
}

::mode_t mode_for(const std::filesystem::path& target) {
    struct ::stat existing {};
    if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const ::mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Creates an empty file with a unique name in the target's folder and returns its path.
std::filesystem::path create_temporary_beside(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".semir-XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw FileWriteError(save_failure(target, save_failure_reason_from_errno(errno)));
    // mkstemp makes the file owner-only; the replacement gets the mode the target has, or that of a
    // newly created file (0666 less the umask). A writer that needs owner-only narrows it again.
    ::fchmod(fd, mode_for(target));
    ::close(fd);
    return pattern;
}

}  // namespace

void replace_file_atomically(const std::filesystem::path& target,
                             const std::function<void(const std::filesystem::path& temporary)>& write) {
    const std::filesystem::path temporary = create_temporary_beside(target);
    try {
        write(temporary);
        std::error_code error;
        std::filesystem::rename(temporary, target, error);
        if (error) throw FileWriteError(save_failure(target, save_failure_reason(error)));
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

}  // namespace semir
