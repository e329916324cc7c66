#pragma once
// The small settings files of the per-user settings folder ("ecos_설정.json", "연구소_설정.json"):
// one JSON object holding one text. They are written anew, atomically and readable by their owner
// only, since one of them holds the user's ECOS key.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace semir {

// The text member `member` of the settings file; absent when the file is missing, unreadable, not a
// JSON object, or lacks the member. Never fails.
[[nodiscard]] std::optional<std::string> load_setting(const std::filesystem::path& settings_file,
                                                      std::string_view member);

// Writes the settings file anew as {member: value}, indented by two spaces, non-ASCII characters
// unescaped, without a final line break, readable by its owner only; creates the folder. Throws
// std::invalid_argument for a value that is not UTF-8 text, FileWriteError when it cannot be written.
void save_setting(const std::filesystem::path& settings_file, std::string_view member, const std::string& value);

// Creates the folder of `path` if needed, then replaces `path` atomically by `content`, the new file
// being owner-only (0600) before anything is written into it. Used by every file of the settings
// folder that holds the user's data (the settings, the recent-files list, the autosaved case).
// Throws FileWriteError (platform/atomic_file.h) when the file cannot be written.
void write_private_file(const std::filesystem::path& path, std::string_view content);

}  // namespace semir
