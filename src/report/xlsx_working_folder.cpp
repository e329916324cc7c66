#include "report/xlsx_working_folder.h"

#include "platform/text/path_text.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <random>
#else
#include <cstdlib>
#endif

namespace semir {
namespace {

#ifdef _WIN32

// `name` in the ANSI code page, which the C library's narrow file functions use; empty when a
// character of it has no place there.
std::string in_ansi_code_page(const std::wstring& name) {
    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), static_cast<int>(name.size()),
                                         nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), static_cast<int>(name.size()), bytes.data(), size,
                        nullptr, &lost);
    return lost ? std::string() : bytes;
}

std::string narrow_name(const std::filesystem::path& folder) {
    if (std::string bytes = in_ansi_code_page(folder.native()); !bytes.empty()) return bytes;
    // A name the code page cannot hold (a Korean user name on a system set to another language): its
    // short 8.3 form is plain ASCII where the volume keeps short names.
    const DWORD needed = GetShortPathNameW(folder.c_str(), nullptr, 0);
    if (needed > 0) {
        std::wstring shorter(needed, L'\0');
        const DWORD written = GetShortPathNameW(folder.c_str(), shorter.data(), needed);
        if (written > 0 && written < needed) {
            shorter.resize(written);
            if (std::string bytes = in_ansi_code_page(shorter); !bytes.empty()) return bytes;
        }
    }
    // libxlsxwriter then puts its files into the folder named by TMP or TEMP, where they are deleted
    // as they are closed all the same; their writes are checked wherever they are.
    return path_to_utf8(folder);
}

std::filesystem::path make_private_folder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / (L"semir-xlsx-" + std::to_wstring(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) return candidate;
        if (error) throw std::filesystem::filesystem_error("create_directory", candidate, error);
    }
    throw std::filesystem::filesystem_error("create_directory", base, std::make_error_code(std::errc::file_exists));
}

#else

std::filesystem::path make_private_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "semir-xlsx-XXXXXX").string();
    // mkdtemp makes the folder with mode 0700 under a name nobody else holds.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::filesystem::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
    }
    return pattern;
}

#endif

}  // namespace

XlsxWorkingFolder::XlsxWorkingFolder() : path_(make_private_folder()) {
#ifdef _WIN32
    c_name_ = narrow_name(path_);
#else
    c_name_ = path_.native();
#endif
}

XlsxWorkingFolder::~XlsxWorkingFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace semir
