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
    "사례파일은 데스크톱 프로그램이 저장하는 사례 파일입니다(확장자 .semir, 이름은 자유). UTF-8 JSON 문서\n"
    "하나에 \"context\"(공통 계약 정보)와 \"item\", \"index\", \"service\" 절(각 방법의 입력)이 들어\n"
    "있습니다. 숫자는 입력한 그대로의 텍스트(\"7,106,594\", \"0.749\"), 날짜는 \"YYYY-MM-DD\" 또는 null입니다.\n"
    "item, index, service는 해당 절을 계산하고, combined는 사례에 있는 item과 index 절로 통합 내역을\n"
    "씁니다. 결과는 표준 출력에 JSON 한 줄로 나옵니다. 종료 코드: 0 성공, 1 사용법 오류, 2 입력·계산·읽기·쓰기 오류.\n"
    "설명서: docs/case-file.md, 예제: examples/*.semir (semir-cli item examples/item.semir)\n";

void print_usage(std::FILE* out) {
    std::fputs("사용법: semir-cli 명령 인자...\n\n명령:\n", out);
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
    std::fprintf(stderr, "semir-cli: 알 수 없는 명령입니다: '%s'\n\n", arguments[0].c_str());
    print_usage(stderr);
    return semir::cli::kExitUsage;
}
