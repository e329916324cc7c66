#include "platform/atomic_file.h"

#include "platform/path_text.h"
#include "platform/save_failure.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <vector>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace semir {
namespace {

std::string save_failure(const std::filesystem::path& target, const std::string& reason) {
    return "파일을 저장할 수 없습니다: " + path_to_utf8(target) + " (" + reason + ")";
}

std::filesystem::path folder_of(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

#ifdef _WIN32

std::string windows_reason(DWORD error) {
    return save_failure_reason(std::error_code(static_cast<int>(error), std::system_category()));
}

// Creates an empty file with a unique name in the target's folder and returns its path. CREATE_NEW
// fails when the name exists, so two writers never share a temporary.
std::filesystem::path create_temporary_beside(const std::filesystem::path& target) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            folder_of(target) / (L"." + target.filename().wstring() + L".semir-" + std::to_wstring(random()));
        const HANDLE file = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return candidate;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) throw FileWriteError(save_failure(target, windows_reason(GetLastError())));
    }
    throw FileWriteError(save_failure(target, "임시 파일 이름을 정할 수 없습니다"));
}

// True when another program holds `target` open without letting others delete it (Excel and Word
// keep the files they show open so): then nothing can be renamed over it until that program closes it.
bool held_open_by_another_program(const std::filesystem::path& target) {
    const HANDLE probe = CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// FileRenameInfoEx; mingw-w64 declares it only for a later _WIN32_WINNT than the one we build for.
constexpr auto rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// Renames the written temporary over the target with POSIX semantics (Windows 10 1809 and later, on
// NTFS): a target that another program holds open while allowing deletion, as most viewers do, is
// replaced, and that program goes on reading the old content. MoveFileEx refuses any target that is
// open at all. False, with nothing changed, where the system or the file system does not offer it.
bool rename_over_with_posix_semantics(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    std::error_code error;
    const std::wstring name = std::filesystem::absolute(target, error).wstring();
    if (error) return false;
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD name_bytes = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) + name_bytes + sizeof(wchar_t), 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = name_bytes;
    std::memcpy(rename->FileName, name.data(), name_bytes);
    // The content reaches the disk before the name points at it, as MOVEFILE_WRITE_THROUGH would do.
    const bool renamed = FlushFileBuffers(file) &&
                         SetFileInformationByHandle(file, rename_info_ex, rename, static_cast<DWORD>(buffer.size()));
    CloseHandle(file);
    return renamed;
}

void move_over(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    if (rename_over_with_posix_semantics(temporary, target)) return;
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
    const DWORD error = GetLastError();
    if (held_open_by_another_program(target)) {
        throw FileWriteError("다른 프로그램에서 파일을 사용 중이어서 저장할 수 없습니다. 그 프로그램에서 파일을 "
                             "닫은 뒤 다시 시도해주세요: " +
                             path_to_utf8(target));
    }
    throw FileWriteError(save_failure(target, windows_reason(error)));
}

#else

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
    const std::filesystem::path folder = folder_of(target);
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

void move_over(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    if (!flush_to_disk(temporary)) throw FileWriteError(save_failure(target, save_failure_reason_from_errno(errno)));
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) throw FileWriteError(save_failure(target, save_failure_reason(error)));
    // The new name itself lives in the folder. The file is in place by now, so a folder that
    // cannot be flushed (some file systems refuse) does not turn the save into a failure.
    (void)flush_to_disk(folder_of(target));
}

#endif

}  // namespace

void replace_file_atomically(const std::filesystem::path& target,
                             const std::function<void(const std::filesystem::path& temporary)>& write) {
    const std::filesystem::path temporary = create_temporary_beside(target);
    try {
        write(temporary);
        move_over(temporary, target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

}  // namespace semir
