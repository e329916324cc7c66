#pragma once
// A fresh folder under the system's temp folder, removed with everything in it when the object goes.

#include <filesystem>
#include <string_view>

namespace semir::test {

class ScopedTempDir {
public:
    // The folder's name starts with `prefix`; the rest makes it unique.
    explicit ScopedTempDir(std::string_view prefix = "semir-test");
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace semir::test
