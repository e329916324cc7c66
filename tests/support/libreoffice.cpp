#include "support/libreoffice.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace semir::test {
namespace {

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with the arguments given (no shell), its output going to `log`; returns the
// exit status.
int run(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawned));

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::filesystem::path convert_with_libreoffice(const std::filesystem::path& input, const std::string& filter,
                                               const std::filesystem::path& outdir) {
    std::string profile_template = (std::filesystem::temp_directory_path() / "semir-lo-XXXXXX").string();
    if (mkdtemp(profile_template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const std::filesystem::path profile = profile_template;
    const std::filesystem::path log = profile / "soffice.log";
    std::filesystem::create_directories(outdir);

    const int status = run({"soffice", "-env:UserInstallation=file://" + profile.string(), "--headless", "--norestore",
                            "--convert-to", filter, "--outdir", outdir.string(), input.string()},
                           log);
    const std::string output = read_all(log);
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);

    const std::string extension = filter.substr(0, filter.find(':'));
    const std::filesystem::path converted = outdir / (input.stem().string() + "." + extension);
    bool wrote_something = false;
    for (const auto& entry : std::filesystem::directory_iterator(outdir)) {
        if (entry.path().filename().string().starts_with(input.stem().string()) && entry.path() != input) {
            wrote_something = true;
        }
    }
    if (status != 0 || !wrote_something) {
        throw std::runtime_error("LibreOffice could not convert " + input.string() + " to " + filter + " (exit " +
                                 std::to_string(status) + "):\n" + output);
    }
    return converted;
}

}  // namespace semir::test
