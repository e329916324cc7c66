#pragma once
// The files beside the running program during an update, and the script that swaps the new program
// in once the old one has exited.
//
// A running program cannot replace its own executable (Windows locks it; elsewhere the old process
// should be gone before the new one starts), so a small script does it: it receives the program's
// path and the new file's path, tries the move up to 30 times about one second apart, starts the
// replaced program when a move succeeded, and deletes itself last. If every try fails the old program
// stays, is not restarted, and the downloaded file stays beside it.

#include <string>

namespace semir::update {

// Where the new program is published and what the files next to the running one are called.
struct UpdateFileNames {
    const char* download_path;  // on the update server; the signature is the same path plus ".sig"
    const char* new_file;       // the downloaded program
    const char* script;         // the swap script
};

inline constexpr UpdateFileNames WINDOWS_UPDATE_FILES{"/downloads/세미르.exe", "_update_new.exe", "_update_apply.bat"};
// The Linux build is one executable without suffix (or the AppImage that wraps it).
inline constexpr UpdateFileNames POSIX_UPDATE_FILES{"/downloads/세미르", "_update_new", "_update_apply.sh"};

#ifdef _WIN32
inline constexpr const UpdateFileNames& UPDATE_FILES = WINDOWS_UPDATE_FILES;
#else
inline constexpr const UpdateFileNames& UPDATE_FILES = POSIX_UPDATE_FILES;
#endif

inline constexpr int SWAP_ATTEMPTS = 30;

// The batch file for cmd.exe: ASCII with CR LF line ends. Arguments: %1 program, %2 new file.
[[nodiscard]] std::string windows_swap_script();

// The same steps for /bin/sh. Arguments: $1 program, $2 new file, $3 id of the process to wait for
// (the move is only tried once that process has exited, as Windows' file lock makes the batch wait).
[[nodiscard]] std::string posix_swap_script();

// The script for this platform.
[[nodiscard]] std::string swap_script();

}  // namespace semir::update
