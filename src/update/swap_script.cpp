#include "update/swap_script.h"

namespace semir::update {

std::string windows_swap_script() {
    // "%~1" is the first argument without its quotes; "%~f0" the script's own full path. The move
    // succeeded when the downloaded file is gone: its error level is not relied on, since some
    // command interpreters (Wine's) report success for a move that failed. The ping waits about one
    // second (the first echo request answers at once, the second one second later).
    return "@echo off\r\n"
           "setlocal\r\n"
           "set /a tries=0\r\n"
           ":retry\r\n"
           "move /y \"%~2\" \"%~1\" >nul 2>&1\r\n"
           "if not exist \"%~2\" goto restart\r\n"
           "set /a tries+=1\r\n"
           "if %tries% geq 30 goto cleanup\r\n"
           "ping -n 2 127.0.0.1 >nul\r\n"
           "goto retry\r\n"
           ":restart\r\n"
           "start \"\" \"%~1\"\r\n"
           ":cleanup\r\n"
           "del \"%~f0\"\r\n";
}

std::string posix_swap_script() {
    // Every path is an argument and is always used quoted: nothing in a path is read as shell code.
    return "#!/bin/sh\n"
           "# Swaps the downloaded program in once the old one has exited, starts it, removes itself.\n"
           "program=$1\n"
           "new_file=$2\n"
           "old_process=$3\n"
           "tries=0\n"
           "while :; do\n"
           "    if ! kill -0 \"$old_process\" 2>/dev/null && mv -f -- \"$new_file\" \"$program\" 2>/dev/null; then\n"
           "        \"$program\" </dev/null >/dev/null 2>&1 &\n"
           "        break\n"
           "    fi\n"
           "    tries=$((tries + 1))\n"
           "    if [ \"$tries\" -ge 30 ]; then\n"
           "        break\n"
           "    fi\n"
           "    sleep 1\n"
           "done\n"
           "rm -f -- \"$0\"\n";
}

std::string swap_script() {
#ifdef _WIN32
    return windows_swap_script();
#else
    return posix_swap_script();
#endif
}

}  // namespace semir::update
