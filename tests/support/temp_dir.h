#pragma once
// A fresh folder under the system's temp folder, removed with everything in it when the object dies.

#include <filesystem>
#include <string>
#include <string_view>

namespace semir::test {

class TempDir {
public:
    // `prefix` names the folder for whoever finds it left over after a crash.
    explicit TempDir(std::string_view prefix = "semir-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    // Writes `content` byte for byte to a file in the folder and returns its path.
    std::filesystem::path write_file(std::string_view name, std::string_view content) const;

private:
    std::filesystem::path path_;
};

}  // namespace semir::test
