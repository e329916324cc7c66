#pragma once
// Handing over to the swap script: a detached process without a console window, in the program's
// folder, with an environment cleaned of what the program's own launcher set for this instance.

#include <filesystem>
#include <string>
#include <vector>

namespace semir::update {

struct SwapLaunch {
    std::filesystem::path script;
    std::filesystem::path program;   // the running executable, replaced by the script
    std::filesystem::path new_file;  // the verified download
    std::filesystem::path working_folder;
    std::vector<std::string> environment;  // NAME=VALUE entries for the script and the new version
};

// The process's own environment as NAME=VALUE entries.
[[nodiscard]] std::vector<std::string> current_environment();

// `environment` less what a launcher set for the running instance. An AppImage's runtime sets
// APPDIR, APPIMAGE, ARGV0 and OWD, and its AppRun puts folders inside APPDIR in front of search paths
// (LD_LIBRARY_PATH, PATH, QT_PLUGIN_PATH, …): the four are removed, and from the search paths only the
// folders inside APPDIR, so that the new version starts as a fresh launch would start it.
[[nodiscard]] std::vector<std::string> environment_without_launcher(const std::vector<std::string>& environment);

// The program and arguments that run the script: "cmd" "/c" script program new_file on Windows,
// "/bin/sh" script program new_file process-id elsewhere.
[[nodiscard]] std::vector<std::string> swap_command(const SwapLaunch& launch, long running_process_id);

// Starts the script detached from this process (own session, no terminal or console, standard
// streams on the null device). Throws std::runtime_error with a Korean sentence when it cannot start.
void start_swap_script(const SwapLaunch& launch);

}  // namespace semir::update
