/*
 * Starts a child process with its standard streams on pipes, feeds its input and collects both
 * outputs until they close or the time limit passes. Four pipes are shared between parent and
 * child; the fourth only reports whether exec worked. The parent prepares arguments and
 * environment, forks, waits for the exec report, and then serves the three streams from one poll
 * loop, so that neither side blocks on a full pipe. It reaps the child last, turning the wait
 * status into an exit code or a signal.
 */
#include "support/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace semir::test {

namespace {

// Owns both descriptors of a pipe; -1 marks an end as closed, so closing twice is harmless and the
// destructor covers early exits by exception.
struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int ends[2];
        // Close-on-exec drops the originals in the started program, while the dup2 copies on
        // descriptors 0 to 2 do not inherit the flag and stay open.
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        read_end = ends[0];
        write_end = ends[1];
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void close_read() {
        if (read_end >= 0) ::close(read_end);
        read_end = -1;
    }
    void close_write() {
        if (write_end >= 0) ::close(write_end);
        write_end = -1;
    }
};

// On failure the child writes errno to `failure`, whose write end closes on a successful exec.
[[noreturn]] void exec_child(const ProcessOptions& options, Pipe& in, Pipe& out, Pipe& err, Pipe& failure,
                             char* const* argv_pointers) {
    // Only async-signal-safe calls between fork and exec.
    if (options.input) {
        ::dup2(in.read_end, STDIN_FILENO);
    } else {
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, STDIN_FILENO);
    }
    ::dup2(out.write_end, STDOUT_FILENO);
    ::dup2(err.write_end, STDERR_FILENO);
    // A failed chdir skips exec and is reported the same way, through errno.
    if (options.working_directory == std::nullopt || ::chdir(options.working_directory->c_str()) == 0) {
        ::execv(argv_pointers[0], argv_pointers);
    }
    // Saved at once, before the write below can change errno.
    const int error = errno;
    [[maybe_unused]] const auto ignored = ::write(failure.write_end, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
    if (argv.empty()) throw std::invalid_argument("run_process: empty argv");
    Pipe in, out, err, failure;
    std::vector<char*> argv_pointers;
    // These pointers borrow the caller's strings, which outlive the call; the cast only satisfies
    // execv's signature.
    for (const auto& a : argv) argv_pointers.push_back(const_cast<char*>(a.c_str()));
    argv_pointers.push_back(nullptr);

    // The environment is prepared before fork: allocation is not safe in the child.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    for (const auto& extra : options.environment) {
        // The name keeps its "=", so an extra "FOO=1" replaces "FOO=0" but leaves "FOOD=x" alone.
        const auto name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(environment, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        environment.push_back(extra);
    }
    // Collected only once the list is final, since growing it could move the strings and leave the
    // pointers dangling.
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // execv passes on the current environ; the assignment affects the child's copy of memory,
        // not the parent's.
        environ = envp.data();
        exec_child(options, in, out, err, failure, argv_pointers.data());
    }
    // The parent must drop its own write end first, or the read below would never see end of file
    // after a successful exec.
    failure.close_write();
    int exec_error = 0;
    // Blocks until exec settles: a whole int means failure, while end of file returns 0 and means
    // the program is running.
    if (::read(failure.read_end, &exec_error, sizeof exec_error) == static_cast<ssize_t>(sizeof exec_error)) {
        int ignored = 0;
        ::waitpid(pid, &ignored, 0);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(exec_error));
    }
    in.close_read();
    // While the parent held these write ends, the outputs would never reach end of file and the
    // loop below would run into the deadline.
    out.close_write();
    err.close_write();
    if (!options.input) in.close_write();
    // A blocking write of large input could stall the parent while the child waits for its output
    // to be drained.
    if (in.write_end >= 0) ::fcntl(in.write_end, F_SETFL, O_NONBLOCK);

    ProcessResult result;
    const std::string input = options.input.value_or("");
    std::size_t written = 0;
    // Present but empty input gives the child an immediate end of file.
    if (in.write_end >= 0 && input.empty()) in.close_write();
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading its input must not kill us

    char buffer[65536];
    while (out.read_end >= 0 || err.read_end >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            // The wait below still reaps the killed child, so it leaves no zombie.
            result.timed_out = true;
            break;
        }
        // Closed ends are -1, which poll skips with revents set to 0, so the three slots keep
        // fixed positions.
        pollfd fds[3] = {{out.read_end, POLLIN, 0}, {err.read_end, POLLIN, 0}, {in.write_end, POLLOUT, 0}};
        const int ready = ::poll(fds, 3, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up also leads to a read, because buffered bytes may remain before the end of
            // file that closes the stream.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                (i == 0 ? out : err).close_read();
            }
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = ::write(in.write_end, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EINTR) in.close_write();
            // Closing after the last byte tells the child its input is complete; a partial write
            // just waits for the next round.
            if (written == input.size()) in.close_write();
        }
    }
    in.close_write();

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace semir::test
