#pragma once
// Files of the settings folder that only their owner may read: the recent-files list and the
// autosaved case (which holds the user's contract data).

#include <filesystem>
#include <string_view>

namespace semir::ui {

// Creates the folder of `path` if needed, then replaces `path` atomically by `content`, the new file
// being owner-only (0600) before anything is written into it. Throws FileWriteError
// (platform/atomic_file.h) or std::filesystem::filesystem_error when the file cannot be written.
void write_private_file(const std::filesystem::path& path, std::string_view content);

}  // namespace semir::ui
