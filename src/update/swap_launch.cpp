#include "update/swap_launch.h"

#include "platform/text/path_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#else
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
extern char** environ;
#endif

namespace semir::update {
namespace {

constexpr std::array<std::string_view, 4> kAppImageVariables = {"APPDIR", "APPIMAGE", "ARGV0", "OWD"};
constexpr std::array<std::string_view, 7> kSearchPathVariables = {
    "LD_LIBRARY_PATH",     "PATH", "XDG_DATA_DIRS", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH", "QML2_IMPORT_PATH",
    "GSETTINGS_SCHEMA_DIR"};

std::string_view name_of(std::string_view entry) { return entry.substr(0, entry.find('=')); }
std::string_view value_of(std::string_view entry) {
    const auto equals = entry.find('=');
    return equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
}

bool inside(std::string_view folder, std::string_view root) {
    return folder == root ||
           (folder.size() > root.size() && folder.substr(0, root.size()) == root && folder[root.size()] == '/');
}

// `list` (colon-separated) without the folders inside `root`; empty when nothing else remains.
std::string without_folders_inside(std::string_view list, std::string_view root) {
    std::string kept;
    while (true) {
        const auto colon = list.find(':');
        const std::string_view folder = list.substr(0, colon);
        if (!folder.empty() && !inside(folder, root)) {
            if (!kept.empty()) kept += ':';
            kept.append(folder);
        }
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return kept;
}

}  // namespace

std::vector<std::string> current_environment() {
    std::vector<std::string> entries;
#ifdef _WIN32
    // Windows keeps the environment as UTF-16; the launch converts back (see start_swap_script).
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, entry, -1, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(std::max(size, 1)) - 1, '\0');
        WideCharToMultiByte(CP_UTF8, 0, entry, -1, text.data(), size, nullptr, nullptr);
        entries.push_back(std::move(text));
    }
    if (block != nullptr) FreeEnvironmentStringsW(block);
#else
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
#endif
    return entries;
}

std::vector<std::string> environment_without_launcher(const std::vector<std::string>& environment) {
    std::string app_dir;
    for (const std::string& entry : environment) {
        if (name_of(entry) == "APPDIR") app_dir = std::string(value_of(entry));
    }
    while (app_dir.size() > 1 && app_dir.back() == '/') app_dir.pop_back();

    std::vector<std::string> cleaned;
    for (const std::string& entry : environment) {
        const std::string_view name = name_of(entry);
        if (std::find(kAppImageVariables.begin(), kAppImageVariables.end(), name) != kAppImageVariables.end()) {
            continue;
        }
        const bool search_path =
            std::find(kSearchPathVariables.begin(), kSearchPathVariables.end(), name) != kSearchPathVariables.end();
        if (search_path && !app_dir.empty() && app_dir != "/") {
            const std::string kept = without_folders_inside(value_of(entry), app_dir);
            if (!kept.empty()) cleaned.push_back(std::string(name) + "=" + kept);
            continue;
        }
        cleaned.push_back(entry);
    }
    return cleaned;
}

std::vector<std::string> swap_command(const SwapLaunch& launch, long running_process_id) {
#ifdef _WIN32
    (void)running_process_id;
    return {"cmd", "/c", path_to_utf8(launch.script), path_to_utf8(launch.program), path_to_utf8(launch.new_file)};
#else
    return {"/bin/sh", launch.script.string(), launch.program.string(), launch.new_file.string(),
            std::to_string(running_process_id)};
#endif
}

#ifdef _WIN32
namespace {

std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// The system's own cmd.exe: searched for by name, "cmd" would be looked up in the program's folder
// and the current folder first.
std::wstring system_command_interpreter() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        throw std::runtime_error("업데이트를 적용할 스크립트를 실행하지 못했습니다.");
    return std::wstring(folder, length) + L"\\cmd.exe";
}

}  // namespace

void start_swap_script(const SwapLaunch& launch) {
    // cmd.exe strips the first and the last quote of what follows /c unless /s says to keep the
    // rest as written; with /s the whole command is wrapped in one more pair of quotes, so that
    // paths with spaces ("C:\Program Files\…") stay intact.
    const std::wstring interpreter = system_command_interpreter();
    std::wstring command = L"\"" + interpreter + L"\" /s /c \"\"" + launch.script.wstring() + L"\" \"" +
                           launch.program.wstring() + L"\" \"" + launch.new_file.wstring() + L"\"\"";
    std::wstring block;
    for (const std::string& entry : launch.environment) {
        block += wide(entry);
        block += L'\0';
    }
    block += L'\0';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CREATE_NO_WINDOW gives cmd a console that is never shown, which the console program the script
    // runs (ping) shares. With DETACHED_PROCESS cmd would have no console at all (and
    // CREATE_NO_WINDOW would be ignored), so each of them would open a console window of its own.
    const BOOL started = CreateProcessW(interpreter.c_str(), command.data(), nullptr, nullptr, FALSE,
                                        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP,
                                        block.data(), launch.working_folder.c_str(), &startup, &process);
    if (!started) throw std::runtime_error("업데이트를 적용할 스크립트를 실행하지 못했습니다.");
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

#else

void start_swap_script(const SwapLaunch& launch) {
    const std::vector<std::string> arguments = swap_command(launch, static_cast<long>(::getpid()));
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : launch.environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // nothing of this process leaks into the script
    posix_spawn_file_actions_addchdir_np(&actions, launch.working_folder.c_str());
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // survives the end of this process
    pid_t child = -1;
    const int failure = ::posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0) {
        throw std::runtime_error(std::string("업데이트를 적용할 스크립트를 실행하지 못했습니다. (") +
                                 std::strerror(failure) + ")");
    }
}

#endif

}  // namespace semir::update
