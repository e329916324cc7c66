#include "platform/documents/atomic_file.h"

#include "platform/documents/save_failure.h"
#include "platform/text/path_text.h"

#include <cerrno>
#include <cstdio>
#include <memory>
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

FileWriteError refusal(const std::filesystem::path& shown, SaveFailureCause cause) {
    return FileWriteError(save_failure(shown, save_failure_reason(cause)));
}

#ifdef _WIN32

std::string windows_reason(DWORD error) {
    return save_failure_reason(std::error_code(static_cast<int>(error), std::system_category()));
}

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// "\\?\C:\folder\file" -> "C:\folder\file" and "\\?\UNC\server\share" -> "\\server\share": the
// ordinary form of a name the system handed back, which every file call accepts. A name too long for
// that form keeps its prefix.
std::wstring without_long_path_prefix(std::wstring name) {
    if (name.size() >= MAX_PATH) return name;
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + name.substr(7);
    if (name.rfind(L"\\\\?\\", 0) == 0 && name.size() > 6 && name[5] == L':') return name.substr(4);
    return name;
}

// The file a save to `target` replaces: `target` itself, or the file it leads to when it is a symbolic
// link or another reparse point (the link stays as it is and the file it names gets the new
// content). Devices (NUL, COM1), pipes and folders are refused: a save never puts a file in their place.
std::filesystem::path file_to_replace(const std::filesystem::path& target) {
    const UniqueHandle file(CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            throw refusal(target, SaveFailureCause::broken_link);
        }
        // A new file, or one held open without sharing: the save reports the latter when it renames.
        return target;
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) throw refusal(target, SaveFailureCause::not_a_regular_file);
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(file.get(), &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw FileWriteError(save_failure(target, windows_reason(ERROR_DIRECTORY)));
    }
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return target;
    std::wstring name(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) break;
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(without_long_path_prefix(name));
        }
        name.assign(length, L'\0');  // the length needed, its terminating zero included
    }
    throw FileWriteError(save_failure(target, windows_reason(GetLastError())));
}

// Creates an empty file with a unique name in the folder of `destination` and returns its path.
// CREATE_NEW fails when the name exists, so two writers never share a temporary.
std::filesystem::path create_temporary_beside(const std::filesystem::path& destination,
                                              const std::filesystem::path& shown) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            folder_of(destination) / (L"." + destination.filename().wstring() + L".semir-" + std::to_wstring(random()));
        const HANDLE file =
            CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return candidate;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            throw FileWriteError(save_failure(shown, windows_reason(GetLastError())));
    }
    throw FileWriteError(save_failure(shown, "임시 파일 이름을 정할 수 없습니다"));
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

void move_over(const std::filesystem::path& temporary, const std::filesystem::path& destination,
               const std::filesystem::path& shown) {
    if (rename_over_with_posix_semantics(temporary, destination)) return;
    if (MoveFileExW(temporary.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
    const DWORD error = GetLastError();
    if (held_open_by_another_program(destination)) {
        throw FileWriteError(
            "다른 프로그램에서 파일을 사용 중이어서 저장할 수 없습니다. 그 프로그램에서 파일을 "
            "닫은 뒤 다시 시도해주세요: " +
            path_to_utf8(shown));
    }
    throw FileWriteError(save_failure(shown, windows_reason(error)));
}

#else

// As many links in a row as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinksFollowed = 40;

// The file a save to `target` replaces: `target` itself, or the file a symbolic link (or a chain of
// them) leads to; the link stays a link and the file it names gets the new content. A link whose
// target is missing leads to where that file is made. Devices, FIFOs and sockets are refused: a
// rename would put a plain file in place of /dev/full or of a pipe another program reads.
std::filesystem::path file_to_replace(const std::filesystem::path& target) {
    std::filesystem::path current = target;
    for (int links = 0;; ++links) {
        struct ::stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno == ENOENT) return current;  // a new file; a missing folder is reported on creation
            throw FileWriteError(save_failure(target, save_failure_reason_from_errno(errno)));
        }
        if (S_ISREG(status.st_mode)) return current;
        if (S_ISDIR(status.st_mode)) throw FileWriteError(save_failure(target, save_failure_reason_from_errno(EISDIR)));
        if (!S_ISLNK(status.st_mode)) throw refusal(target, SaveFailureCause::not_a_regular_file);
        if (links == kMaxLinksFollowed)
            throw FileWriteError(save_failure(target, save_failure_reason_from_errno(ELOOP)));
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) throw FileWriteError(save_failure(target, save_failure_reason(error)));
        // A relative link is relative to the folder that holds it.
        current = next.is_absolute() ? next : folder_of(current) / next;
    }
}

// The mode of the file being replaced, or absent for a new file.
std::optional< ::mode_t> existing_mode(const std::filesystem::path& destination) {
    struct ::stat existing {};
    if (::stat(destination.c_str(), &existing) == 0) return existing.st_mode & 07777;
    return std::nullopt;
}

// Creates an empty file with a unique name in the folder of `destination` and returns its path. A new
// file is created with 0666 and the kernel takes the umask off, as for any file the user makes;
// reading the umask ourselves would mean changing it for a moment, under the feet of the program's
// other threads (the update check, the look-ups).
std::filesystem::path create_temporary_beside(const std::filesystem::path& destination,
                                              const std::filesystem::path& shown) {
    const std::filesystem::path folder = folder_of(destination);
    const std::optional< ::mode_t> mode = existing_mode(destination);
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        std::filesystem::path candidate = folder / ("." + destination.filename().string() + ".semir-" + suffix);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw FileWriteError(save_failure(shown, save_failure_reason_from_errno(errno)));
        }
        // The replacement keeps the mode of the file it replaces. A writer that needs owner-only
        // narrows it again.
        if (mode) ::fchmod(fd, *mode);
        ::close(fd);
        return candidate;
    }
    throw FileWriteError(save_failure(shown, "임시 파일 이름을 정하지 못했습니다"));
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

void move_over(const std::filesystem::path& temporary, const std::filesystem::path& destination,
               const std::filesystem::path& shown) {
    if (!flush_to_disk(temporary)) throw FileWriteError(save_failure(shown, save_failure_reason_from_errno(errno)));
    std::error_code error;
    std::filesystem::rename(temporary, destination, error);
    if (error) throw FileWriteError(save_failure(shown, save_failure_reason(error)));
    // The new name itself lives in the folder. The file is in place by now, so a folder that
    // cannot be flushed (some file systems refuse) does not turn the save into a failure.
    (void)flush_to_disk(folder_of(destination));
}

#endif

}  // namespace

void replace_file_atomically(const std::filesystem::path& target,
                             const std::function<void(const std::filesystem::path& temporary)>& write) {
    const std::filesystem::path destination = file_to_replace(target);
    const std::filesystem::path temporary = create_temporary_beside(destination, target);
    try {
        write(temporary);
        move_over(temporary, destination, target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

void write_file_contents(const std::filesystem::path& file, std::string_view bytes,
                         const std::filesystem::path& shown) {
    const auto fail = [&](int error_number) {
        return FileWriteError(save_failure(shown, save_failure_reason_from_errno(error_number)));
    };
    std::FILE* out = open_c_file(file, "wb");
    if (out == nullptr) throw fail(errno);
    const std::size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), out);
    const int write_error = errno;
    if (written != bytes.size() || std::fflush(out) != 0) {
        const int error_number = written != bytes.size() ? write_error : errno;
        std::fclose(out);
        throw fail(error_number);
    }
    // Some file systems (network shares, quotas) only report a failed write when the file is closed.
    if (std::fclose(out) != 0) throw fail(errno);
}

}  // namespace semir
