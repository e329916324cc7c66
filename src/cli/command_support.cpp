/*
 * Parses a subcommand's arguments, runs its body under one set of catch clauses and sends its JSON
 * to stdout. parse_file_arguments stores the input's file name in a process-wide label that
 * case_file_label hands out, so a message built before parsing carries the default label. Code
 * under run_guarded reports failure by throwing, and the exception type decides the exit status.
 */
#include "cli/command_support.h"

#include "platform/text/path_text.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

namespace semir::cli {

namespace {

std::string& input_file_label() {
    static std::string label = "사례 파일";
    return label;
}

}  // namespace

const std::string& case_file_label() { return input_file_label(); }

FileArguments parse_file_arguments(Arguments arguments, OptionNames known_options) {
    FileArguments parsed;
    bool have_input = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" or an empty argument fails this test and is taken as the input file.
        if (argument.size() > 1 && argument.front() == '-') {
            if (std::find(known_options.begin(), known_options.end(), argument) == known_options.end()) {
                throw UsageError("알 수 없는 옵션입니다: " + argument);
            }
            if (i + 1 >= arguments.size()) throw UsageError(argument + " 옵션에 값이 없습니다");
            // The extra increment consumes the value, which may itself begin with '-'. A repeated
            // option keeps its last value.
            parsed.options[argument] = arguments[++i];
        } else if (!have_input) {
            parsed.input = argument;
            have_input = true;
        } else {
            throw UsageError("입력 파일은 하나만 줄 수 있습니다: " + argument);
        }
    }
    if (!have_input) throw UsageError("입력 파일이 없습니다");
    const std::string name = path_to_utf8(path_from_utf8(parsed.input).filename());
    // filename() is empty for a path ending in a separator, such as "cases/"; the argument as
    // typed then serves as the label.
    input_file_label() = name.empty() ? parsed.input : name;
    return parsed;
}

int run_guarded(std::string_view usage, const std::function<void()>& body) {
    try {
        body();
        return kExitOk;
    } catch (const UsageError& error) {
        // UsageError derives from std::runtime_error, so its clause has to stay ahead of the
        // std::exception one, or usage errors would exit with 2.
        std::fprintf(stderr, "semir-cli: %s\n사용법: semir-cli %.*s\n", error.what(), static_cast<int>(usage.size()),
                     usage.data());
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        std::fputs("메모리가 부족하여 처리할 수 없습니다\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        std::fputs("알 수 없는 오류가 발생했습니다\n", stderr);
    }
    return kExitFailure;
}

namespace {

void write_to_stdout(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        throw std::runtime_error("결과를 표준 출력에 쓰지 못했습니다");
    }
}

}  // namespace

void write_json_to_stdout(const std::function<void(JsonWriter&)>& write) {
    std::string buffer;
    JsonWriter out(buffer, write_to_stdout);
    write(out);
    buffer += '\n';
    write_to_stdout(buffer);
    // stdio may hold the text back, so a full disk can first show up here rather than in fwrite.
    if (std::fflush(stdout) != 0) throw std::runtime_error("결과를 표준 출력에 쓰지 못했습니다");
}

}  // namespace semir::cli
