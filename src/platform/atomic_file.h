#pragma once
// Safe replacement of a user's file: the new content is written to a temporary file in the target's
// folder and renamed over the target only once it is complete. A writer that fails half-way (folder
// not writable, disk full, target locked) leaves the earlier file untouched and no temporary behind.

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace semir {

// Raised when the temporary file cannot be created or cannot be moved over the target.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Calls `write` with the path of a fresh, empty temporary file beside `target`; when it returns,
// renames the temporary over `target`. When `write` throws, the temporary is removed and the
// exception propagates unchanged.
void replace_file_atomically(const std::filesystem::path& target,
                             const std::function<void(const std::filesystem::path& temporary)>& write);

}  // namespace semir
