/*
 * Replaces this process with the readers program beside its own executable, so control returns
 * only when that fails.
 */
#include "cli/hand_over.h"

#include "cli/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace semir::cli {

int run_in_readers_program(char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the /proc link cannot be read, argv[0] supplies the folder instead: /opt/bin/semir-cli
    // gives /opt/bin/semir-cli-readers.
    const std::string program = ((error ? std::filesystem::path(argv[0]) : self).parent_path() / READERS_PROGRAM).string();
    argv[0] = const_cast<char*>(program.c_str());
    ::execv(program.c_str(), argv);
    // Copied first, before a later call can overwrite errno.
    const int reason = errno;
    std::fprintf(stderr, "semir-cli: 이 명령을 맡은 프로그램 %s을(를) 실행할 수 없습니다 (%s).\n", program.c_str(),
                 std::strerror(reason));
    return kExitFailure;
}

}  // namespace semir::cli
