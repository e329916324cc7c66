// The "new version" published in the end-to-end test of the update: when started, it records where it
// runs and whether the old launcher's variable reached it, beside its own executable.

#include <cstdlib>
#include <filesystem>
#include <fstream>

int main() {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::ofstream marker(self.parent_path() / "new_version_started.marker");
    marker << "cwd=" << std::filesystem::current_path().string() << "\n";
    marker << "ARGV0=" << (std::getenv("ARGV0") != nullptr ? std::getenv("ARGV0") : "(unset)") << "\n";
    return 0;
}
