/*
 * Finds the user's folders from the environment, falling back step by step, and converts paths to
 * UTF-8 text.
 */
#include "platform/app_paths.h"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace semir {
namespace {

const char8_t* const kAppFolderName = u8"세미르";

// An empty variable counts as unset; an empty base would make the settings folder relative to the
// working directory.
const char* non_empty_environment(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && value[0] != '\0') ? value : nullptr;
}

}  // namespace

std::filesystem::path home_folder() {
#ifdef _WIN32
    if (const char* profile = non_empty_environment("USERPROFILE")) return std::filesystem::path(profile);
#else
    if (const char* home = non_empty_environment("HOME")) return std::filesystem::path(home);
    // Without HOME, the account database is asked for the user's folder.
    if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir != nullptr) {
        return std::filesystem::path(account->pw_dir);
    }
#endif
    return std::filesystem::current_path();
}

std::filesystem::path app_settings_folder() {
    // Consulted on every platform, so setting it moves the folder outside Windows too.
    if (const char* local_app_data = non_empty_environment("LOCALAPPDATA")) {
        return std::filesystem::path(local_app_data) / kAppFolderName;
    }
    return home_folder() / kAppFolderName;
}

std::string path_to_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    // Copies the UTF-8 bytes unchanged from char8_t into char.
    return std::string(text.begin(), text.end());
}

}  // namespace semir
