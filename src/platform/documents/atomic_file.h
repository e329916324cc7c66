#pragma once
// Safe replacement of a user's file: the new content is written to a temporary file in the target's
// folder and renamed over the target only once it is complete. A writer that fails half-way (folder
// not writable, disk full, target locked) leaves the earlier file untouched and no temporary behind.
// Only a regular file is ever replaced: a symbolic link is followed and the file it names replaced
// in that file's folder (the link stays), and a device, FIFO, socket or folder is refused.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace semir {

// Raised when the temporary file cannot be created or cannot be moved over the target.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Calls `write` with the path of a fresh, empty temporary file beside `target`; when it returns,
// renames the temporary over `target`. When `write` throws, the temporary is removed and the
// exception propagates unchanged.
// Messages name `target` as the user chose it, also when the file replaced is a link's target.
void replace_file_atomically(const std::filesystem::path& target,
                             const std::function<void(const std::filesystem::path& temporary)>& write);

// Writes `bytes` as the whole content of `file`, checking the write, the flush and the close; a
// short write (a full disk) throws FileWriteError naming `shown` with the Korean reason.
void write_file_contents(const std::filesystem::path& file, std::string_view bytes, const std::filesystem::path& shown);

}  // namespace semir
