#include "ui/private_file.h"

#include "platform/atomic_file.h"

#include <fstream>
#include <string>

namespace semir::ui {

void write_private_file(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    replace_file_atomically(path, [&](const std::filesystem::path& temporary) {
        // Narrowed while still empty: the data never sits in a file that others may read.
        std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        if (!out) throw FileWriteError("파일을 저장할 수 없습니다: " + path.string());
    });
}

}  // namespace semir::ui
