#pragma once
// The per-user folder where 세미르 keeps its settings.

#include <filesystem>

namespace semir {

// "세미르" inside the local application-data folder named by LOCALAPPDATA; where that variable is
// unset or empty, "세미르" inside the user's home folder. Read from the environment on every call.
[[nodiscard]] std::filesystem::path app_settings_folder();

// The user's home folder: HOME (USERPROFILE on Windows), else the account's entry.
[[nodiscard]] std::filesystem::path home_folder();

}  // namespace semir
