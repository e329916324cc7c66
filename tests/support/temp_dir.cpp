/*
 * Creates a uniquely named folder on construction, writes files into it on request and deletes the
 * whole tree on destruction. The constructor has one version for Windows and one for POSIX, and
 * both leave the folder's path in the member that the other methods use. Failing to create the
 * folder or write a file throws, whereas a failed removal is ignored.
 */
#include "support/temp_dir.h"

#include "platform/text/path_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <random>
#else
#include <stdlib.h>
#endif

namespace semir::test {

#ifdef _WIN32
TempDir::TempDir(std::string_view prefix) {
    // create_directory reports whether it made the folder: a name already taken is tried again.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                                                path_from_utf8(std::string(prefix) + "-" + std::to_string(random()));
        // Returns false for an existing folder, which leads to a new random number; other errors
        // throw straight away.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}
#else
TempDir::TempDir(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy;
    // pattern stays intact for the error message.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    }
    path_ = buffer.data();
}
#endif

TempDir::~TempDir() {
    // The non-throwing overload matters in a destructor, where an escaping exception would end the
    // program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write_file(std::string_view name, std::string_view content) const {
    std::filesystem::path file = path_ / path_from_utf8(name);
    // Binary mode stops Windows from turning "\n" into "\r\n".
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Flushing brings out errors in buffered data before the path is returned; a failed open is
    // caught here too.
    if (!out.flush()) throw std::runtime_error("cannot write " + path_to_utf8(file));
    return file;
}

}  // namespace semir::test
