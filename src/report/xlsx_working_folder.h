#pragma once
// Where libxlsxwriter keeps its working files while it writes one workbook: a fresh folder of this
// program's own under the system's temp folder, for the user alone, removed with everything in it
// when the save ends, however it ends. (On Linux libxlsxwriter removes each file's name as soon as it
// has opened it; on Windows a file goes when it is closed.)

#include <filesystem>
#include <string>

namespace semir {

class XlsxWorkingFolder {
public:
    // Throws std::filesystem::filesystem_error when the folder cannot be made.
    XlsxWorkingFolder();
    ~XlsxWorkingFolder();
    XlsxWorkingFolder(const XlsxWorkingFolder&) = delete;
    XlsxWorkingFolder& operator=(const XlsxWorkingFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // The folder's name as libxlsxwriter's `tmpdir` option takes it: the bytes the C library's file
    // functions expect (UTF-8 on Linux; the ANSI code page, or the short name, on Windows).
    [[nodiscard]] const std::string& name_for_c_library() const { return c_name_; }

private:
    std::filesystem::path path_;
    std::string c_name_;
};

}  // namespace semir
