#include "platform/network/app_paths.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace semir {
namespace {

const char8_t* const kAppFolderName = u8"세미르";

// The variable's value as a path; nothing when it is unset or empty. Windows keeps the environment
// as UTF-16 and it is read so there, whatever the process's code page.
std::optional<std::filesystem::path> environment_path(const char* name) {
#ifdef _WIN32
    const std::wstring wide_name(name, name + std::strlen(name));  // the names are ASCII
    const wchar_t* value = _wgetenv(wide_name.c_str());
    if (value == nullptr || value[0] == L'\0') return std::nullopt;
#else
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') return std::nullopt;
#endif
    return std::filesystem::path(value);
}

}  // namespace

std::filesystem::path home_folder() {
#ifdef _WIN32
    if (auto profile = environment_path("USERPROFILE")) return *profile;
#else
    if (auto home = environment_path("HOME")) return *home;
    if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir != nullptr) {
        return std::filesystem::path(account->pw_dir);
    }
#endif
    return std::filesystem::current_path();
}

std::filesystem::path app_settings_folder() {
    if (auto local_app_data = environment_path("LOCALAPPDATA")) return *local_app_data / kAppFolderName;
    return home_folder() / kAppFolderName;
}

}  // namespace semir
