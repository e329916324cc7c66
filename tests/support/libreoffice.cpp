/*
 * Runs soffice as a child process under a time limit, judges the conversion by exit status and by
 * the files left in the output folder, and parses resulting CSV files. Each conversion call has
 * its own profile directory, which also holds the log quoted in the exception, so the log must be
 * read while the profile object is alive. For a workbook, the usual path is to convert, name a
 * sheet's file with sheet_csv_path, load it with read_csv and pick fields with csv_cell.
 */
#include "support/libreoffice.h"

#include "support/temp_dir.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace semir::test {
namespace {

// Covers one whole run, however many inputs it converts.
constexpr std::chrono::seconds kConversionTimeLimit{300};

// A file that cannot be opened reads as empty, so building an error message from a missing log
// does not fail in turn.
std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the program (no shell) in a process group of its own, output to `log`; returns the exit
// status, or -1 when it ran past the time limit and the whole group was killed (soffice starts a
// child of its own).
int run_with_time_limit(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    // The pointers borrow from `arguments`, which must stay unchanged until the spawn; the final
    // null ends the list.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these actions in the order added. Its input is at end of file from the
    // start, and stderr is duplicated from stdout only after stdout points at the log, so both end
    // up there.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child leader of a new group whose id is its own pid. The kill(-pid) below
    // relies on that to reach its children too.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawned));

    // The steady clock keeps the limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + kConversionTimeLimit;
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child runs, which lets the loop test the deadline about
        // every 50 ms.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            // The killed child still has to be reaped, or it would remain as a zombie.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Death by a signal becomes 128 plus its number, as shells report it: signal 11 gives 139.
    // That keeps it distinct from the -1 for a time-out.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Compares the start of the name because one input can yield several files, such as
// book-Sheet1.csv for book.xlsx. The input itself is excluded in case it lies in `outdir`.
bool wrote_output_for(const std::filesystem::path& input, const std::filesystem::path& outdir) {
    const std::string stem = input.stem().string();
    for (const auto& entry : std::filesystem::directory_iterator(outdir)) {
        if (entry.path().filename().string().starts_with(stem) && entry.path() != input) return true;
    }
    return false;
}

}  // namespace

void convert_with_libreoffice(const std::vector<std::filesystem::path>& inputs, const std::string& filter,
                              const std::filesystem::path& outdir) {
    if (inputs.empty()) return;
    const TempDir profile("semir-lo-profile");
    const std::filesystem::path log = profile / "soffice.log";
    // Must exist before the check below, since directory_iterator throws on a missing folder.
    std::filesystem::create_directories(outdir);

    std::vector<std::string> arguments{"soffice",      "-env:UserInstallation=file://" + profile.path().string(),
                                       "--headless",   "--norestore",
                                       "--convert-to", filter,
                                       "--outdir",     outdir.string()};
    for (const auto& input : inputs) arguments.push_back(input.string());
    const int status = run_with_time_limit(arguments, log);

    // One status covers the whole run, so a failed run is reported against the first input. With
    // status 0, each input must still have left a file.
    for (const auto& input : inputs) {
        if (status != 0 || !wrote_output_for(input, outdir)) {
            throw std::runtime_error("LibreOffice could not convert " + input.string() + " to " + filter +
                                     (status < 0 ? " (time limit)" : " (exit " + std::to_string(status) + ")") + ":\n" +
                                     read_all(log));
        }
    }
}

std::filesystem::path convert_with_libreoffice(const std::filesystem::path& input, const std::string& filter,
                                               const std::filesystem::path& outdir) {
    convert_with_libreoffice(std::vector<std::filesystem::path>{input}, filter, outdir);
    // The extension is the filter up to its first colon: "csv:Text..." gives "csv", and "pdf"
    // without a colon is taken whole.
    return outdir / (input.stem().string() + "." + filter.substr(0, filter.find(':')));
}

std::filesystem::path sheet_csv_path(const std::filesystem::path& outdir, const std::filesystem::path& input,
                                     std::string_view sheet) {
    return outdir / (input.stem().string() + "-" + std::string(sheet) + ".csv");
}

// Walks the text once; `quoted` means inside quotes, where commas and line breaks are data. The
// line a,"x ""y"", z" gives the two fields a and x "y", z.
CsvTable read_csv(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const std::string text{std::istreambuf_iterator<char>(in), {}};

    CsvTable table;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    // True once the current row has a character, so a trailing line break adds no extra row.
    bool row_open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        row_open = true;
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || c == '\r') {
            // CR LF counts as one row end. A blank line gives a row with one empty field.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            row.push_back(std::move(field));
            field.clear();
            table.push_back(std::move(row));
            row.clear();
            row_open = false;
        } else {
            field += c;
        }
    }
    // Keeps a last row that has no line break after it.
    if (row_open) {
        row.push_back(std::move(field));
        table.push_back(std::move(row));
    }
    return table;
}

// Letters count in base 26 with A as 1, so "AA" is 1 * 26 + 1 = 27. "B14" gives column 2 and row
// 14, read from table[13][1].
std::string csv_cell(const CsvTable& table, std::string_view reference) {
    std::size_t column = 0;
    std::size_t i = 0;
    while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z') {
        column = column * 26 + static_cast<std::size_t>(reference[i] - 'A' + 1);
        ++i;
    }
    std::size_t row = 0;
    for (; i < reference.size(); ++i) row = row * 10 + static_cast<std::size_t>(reference[i] - '0');
    // The zero tests come first because both numbers are reduced by one to index; a reference
    // lacking letters or digits returns empty.
    if (column == 0 || row == 0 || row > table.size() || column > table[row - 1].size()) return {};
    return table[row - 1][column - 1];
}

}  // namespace semir::test
