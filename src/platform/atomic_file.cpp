#include "platform/atomic_file.h"

#include "platform/save_failure.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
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

// The mode of the file being replaced, or absent for a new file.
std::optional<::mode_t> existing_mode(const std::filesystem::path& target) {
    struct ::stat existing {};
    if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    return std::nullopt;
}

// Creates an empty file with a unique name in the target's folder and returns its path. A new file
// is created with 0666 and the kernel takes the umask off, as for any file the user makes; reading
// the umask ourselves would mean changing it for a moment, under the feet of the program's other
// threads (the update check, the look-ups).
std::filesystem::path create_temporary_beside(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::optional<::mode_t> mode = existing_mode(target);
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        const std::filesystem::path candidate = folder / ("." + target.filename().string() + ".semir-" + suffix);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw FileWriteError(save_failure(target, save_failure_reason_from_errno(errno)));
        }
        // The replacement keeps the mode of the file it replaces. A writer that needs owner-only
        // narrows it again.
        if (mode) ::fchmod(fd, *mode);
        ::close(fd);
        return candidate;
    }
    throw FileWriteError(save_failure(target, "임시 파일 이름을 정하지 못했습니다"));
}

// Writes what the system still holds of `path` (a file or a folder) to the disk; false with errno set
// when that fails. Without it, a power cut shortly after a save can leave the renamed file empty.
bool flush_to_disk(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return result == 0;
}

}  // namespace

void replace_file_atomically(const std::filesystem::path& target,
                             const std::function<void(const std::filesystem::path& temporary)>& write) {
    const std::filesystem::path temporary = create_temporary_beside(target);
    try {
        write(temporary);
        if (!flush_to_disk(temporary)) {
            throw FileWriteError(save_failure(target, save_failure_reason_from_errno(errno)));
        }
        std::error_code error;
        std::filesystem::rename(temporary, target, error);
        if (error) throw FileWriteError(save_failure(target, save_failure_reason(error)));
        // The new name itself lives in the folder. The file is in place by now, so a folder that
        // cannot be flushed (some file systems refuse) does not turn the save into a failure.
        (void)flush_to_disk(target.has_parent_path() ? target.parent_path() : ".");
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

}  // namespace semir
