/*
 * Replaces the running process with a sibling program that owns a command, and tells a caller
 * whether an argument list names one of a set of options.
 */
#include "cli/hand_over.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace semir::cli {

int run_in_program(const char* program, std::string_view command, Arguments arguments) {
    std::error_code error;
    // The sibling is looked up beside this executable, not on PATH.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without /proc, the name this program was started by (glibc keeps argv[0] there).
    const std::filesystem::path folder = (error ? std::filesystem::path(program_invocation_name) : self).parent_path();
    const std::string path = (folder / program).string();
    const std::string name(command);
    // These pointers borrow from path, name and arguments, so all must live until execv. The
    // command name becomes argv[1], ahead of its arguments.
    std::vector<char*> argv{const_cast<char*>(path.c_str()), const_cast<char*>(name.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    // Reached only when execv fails; errno is saved before fprintf can change it.
    const int reason = errno;
    std::fprintf(stderr, "semir-cli: 이 명령을 맡은 프로그램 %s을(를) 실행할 수 없습니다 (%s).\n", path.c_str(),
                 std::strerror(reason));
    return kExitFailure;
}

bool names_any_option(Arguments arguments, OptionNames options) {
    // Whole arguments are compared, so an option joined to its value, as in --name=value, doesn't
    // match.
    return std::any_of(arguments.begin(), arguments.end(), [&](const std::string& argument) {
        return std::find(options.begin(), options.end(), argument) != options.end();
    });
}

}  // namespace semir::cli
