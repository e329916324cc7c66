// semir-cli: everything the engine, the readers and the writers do, without a display.

#include "cli/commands.h"
#include "cli/program.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using semir::cli::Command;

// What a case file is, for whoever meets semir-cli first; the whole reference is in the source tree.
constexpr const char* kCaseFileHelp =
    "\n"
    "CASE.json is a case file, as the desktop saves it (suffix .semir, any name will do): one UTF-8 JSON\n"
    "document with \"context\" (the common contract data) and the sections \"item\", \"index\" and\n"
    "\"service\" (each method's inputs). Every number is a JSON string holding the text as typed\n"
    "(\"7,106,594\", \"0.749\"), a date is \"YYYY-MM-DD\" or null. item, index and service compute their\n"
    "section; combined writes the item and index sections the case holds.\n"
    "Reference: docs/case-file.md; examples: examples/*.semir (semir-cli item examples/item.semir).\n";

void print_usage(std::FILE* out) {
    std::fputs("usage: semir-cli COMMAND ARGS...\n\ncommands:\n", out);
    for (const Command& command : semir::cli::program_commands()) {
        std::fprintf(out, "  %.*s\n", static_cast<int>(command.usage.size()), command.usage.data());
    }
    std::fputs(kCaseFileHelp, out);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The JSON leaves byte for byte as on every other platform: no carriage return before each line feed.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        print_usage(stderr);
        return semir::cli::kExitUsage;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h") {
        print_usage(stdout);
        return semir::cli::kExitOk;
    }
    for (const Command& command : semir::cli::program_commands()) {
        if (arguments[0] == command.name) {
            return command.run(semir::cli::Arguments(arguments).subspan(1));
        }
    }
    std::fprintf(stderr, "semir-cli: unknown command '%s'\n", arguments[0].c_str());
    print_usage(stderr);
    return semir::cli::kExitUsage;
}
