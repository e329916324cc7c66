// The "new version" published in the end-to-end test of the update: when started, it records where it
// runs and whether the old launcher's variable reached it, beside its own executable.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::filesystem::path own_executable() {
#ifdef _WIN32
    wchar_t name[32768];
    const DWORD length = GetModuleFileNameW(nullptr, name, 32768);
    return std::filesystem::path(std::wstring(name, length));
#else
    return std::filesystem::read_symlink("/proc/self/exe");
#endif
}

}  // namespace

// A failure ends the stand-in with an exception, which the test that started it reports.
int main() {  // NOLINT(bugprone-exception-escape)
    // Binary: the test compares the lines as written, without Windows' carriage returns.
    std::ofstream marker(own_executable().parent_path() / "new_version_started.marker", std::ios::binary);
    const std::u8string cwd = std::filesystem::current_path().u8string();
    marker << "cwd=" << std::string(cwd.begin(), cwd.end()) << "\n";
    marker << "ARGV0=" << (std::getenv("ARGV0") != nullptr ? std::getenv("ARGV0") : "(unset)") << "\n";
    return 0;
}
