/*
 * Starts a Python script as a child process to serve canned answers, and creates the certificates
 * for its HTTPS form with the openssl tool. The constructor passes the routes in a JSON file and
 * learns the port from the child's standard output; the paths requested are later read from a log
 * file. Each server owns one process and one temporary folder, both released by stop(), which the
 * destructor and a failed start share. The certificates live in a folder of their own and are
 * reused by later calls in the same test process.
 */
#include "support/loopback_server.h"

#include "support/test_paths.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace semir::test {
namespace fs = std::filesystem;
namespace {

fs::path make_temporary_folder(const char* prefix) {
    // mkdtemp overwrites the XXXXXX in place, so the string must be writable and afterwards holds
    // the real folder name.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Starts `arguments` (looked up on PATH) with stdout to `stdout_fd` (or /dev/null when -1) and
// stderr to the file `stderr_path`; returns the child's id.
pid_t spawn(const std::vector<std::string>& arguments, int stdout_fd, const fs::path& stderr_path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdout_fd >= 0) {
        // The duplicate does not inherit close-on-exec, so the child keeps its stdout even though
        // the pipe's own descriptors close when it starts.
        posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // Truncates, so when commands share a log it holds only the output of the latest one.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failure = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number and does not report through errno.
    if (failure != 0) throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(failure));
    return pid;
}

// Waits for the command and throws with its stderr unless it exits with 0. `arguments` needs at
// least two elements, as the message names both, for example "openssl req failed".
void run_to_completion(const std::vector<std::string>& arguments, const fs::path& log) {
    const pid_t pid = spawn(arguments, -1, log);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream in(log);
        throw std::runtime_error(arguments[0] + " " + arguments[1] +
                                 " failed: " + std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

// Lets a body of arbitrary bytes travel inside JSON, whose strings must be valid UTF-8. Byte 0xC3
// becomes "c3".
std::string hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        // char may be signed; without the cast, bytes from 0x80 up could turn negative and index
        // outside the digits.
        const auto byte = static_cast<unsigned char>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace

const TlsIdentity& test_tls_identity() {
    static std::once_flag once;
    static TlsIdentity identity;
    // Concurrent first callers wait for one run. If a command throws, the flag stays unset and the
    // next call tries again.
    std::call_once(once, [] {
        const fs::path folder = make_temporary_folder("semir-test-ca");
        const fs::path log = folder / "openssl.log";
        identity = {folder / "ca.pem", folder / "server.pem", folder / "server.key"};
        const auto path = [](const fs::path& p) { return p.string(); };
        // The authority comes first because its key signs the server certificate below. -nodes
        // leaves the key unencrypted, so openssl asks for no passphrase, and CA:TRUE with
        // keyCertSign permits it to sign certificates.
        run_to_completion({"openssl",
                           "req",
                           "-x509",
                           "-newkey",
                           "ec",
                           "-pkeyopt",
                           "ec_paramgen_curve:prime256v1",
                           "-nodes",
                           "-keyout",
                           path(folder / "ca.key"),
                           "-out",
                           path(identity.authority),
                           "-days",
                           "3",
                           "-subj",
                           "/CN=semir test authority",
                           "-addext",
                           "basicConstraints=critical,CA:TRUE",
                           "-addext",
                           "keyUsage=critical,keyCertSign,cRLSign"},
                          log);
        // Produces the server's key and a signing request, not yet a certificate.
        run_to_completion(
            {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             path(identity.private_key), "-out", path(folder / "server.csr"), "-subj", "/CN=127.0.0.1"},
            log);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // openssl reads it. The address is listed as a subjectAltName because clients match the
        // host against that list.
        std::ofstream(folder / "server.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                                "basicConstraints=CA:FALSE\n"
                                                "keyUsage=critical,digitalSignature\n"
                                                "extendedKeyUsage=serverAuth\n";
        // Signs the request with the authority's key and adds the extensions from server.ext.
        run_to_completion({"openssl", "x509", "-req", "-in", path(folder / "server.csr"), "-CA",
                           path(identity.authority), "-CAkey", path(folder / "ca.key"), "-CAcreateserial", "-out",
                           path(identity.certificate), "-days", "3", "-extfile", path(folder / "server.ext")},
                          log);
    });
    return identity;
}

LoopbackServer::LoopbackServer(const std::map<std::string, CannedAnswer>& routes, const std::optional<TlsIdentity>& tls)
    : folder_(make_temporary_folder("semir-loopback")), tls_(tls.has_value()) {
    // Starts as an object so that an empty route map is written as {} and not as null.
    nlohmann::json table = nlohmann::json::object();
    for (const auto& [path, answer] : routes) {
        // The headers become an array of [name, value] pairs, which keeps their order and permits
        // repeated names.
        table[path] = {{"status", answer.status},       {"body_hex", hex(answer.body)}, {"headers", answer.headers},
                       {"delay", answer.delay_seconds}, {"repeat", answer.repeat},      {"gzip", answer.gzip}};
        if (answer.hold_until_file) table[path]["hold_until"] = answer.hold_until_file->string();
    }
    std::ofstream(folder_ / "routes.json") << table.dump();
    // Creates the log empty before the child starts.
    std::ofstream(folder_ / "requests.log").close();

    // Debian's interpreter starts in a fraction of the time of a version-manager shim on PATH.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::vector<std::string> arguments = {python,
                                          std::string(test_paths::source_dir) + "/tests/support/loopback_server.py",
                                          (folder_ / "routes.json").string(), (folder_ / "requests.log").string()};
    // Certificate and key are passed as two extra arguments only when TLS is wanted.
    if (tls) {
        arguments.push_back(tls->certificate.string());
        arguments.push_back(tls->private_key.string());
    }
    int pipe_ends[2];
    // Close-on-exec keeps both pipe ends out of other programs this process starts. A stray copy
    // of the write end would hide the end of file that signals a dead server.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // The parent's write end is closed right after this, so that once the child exits, read
    // reports end of file instead of waiting for more.
    pid_ = spawn(arguments, pipe_ends[1], folder_ / "server.log");
    ::close(pipe_ends[1]);

    // The server prints its port once it listens.
    std::string line;
    // The wait ends at a full line, at end of file or after about 30 seconds, whichever comes
    // first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{pipe_ends[0], POLLIN, 0};
        // Waits at most 200 ms at a time so the deadline is tested again even when nothing
        // arrives.
        if (::poll(&ready, 1, 200) <= 0) continue;
        char buffer[64];
        const ssize_t count = ::read(pipe_ends[0], buffer, sizeof buffer);
        if (count <= 0) break;
        // The line may arrive in pieces, such as "54" and then "321\n", so it is collected up to
        // the newline.
        line.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipe_ends[0]);
    // "54321\n" gives 54321, while an empty line gives 0, which the next test treats as a failed
    // start.
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) {
        // The log must be read before stop() deletes its folder. stop() is called by hand because
        // no destructor runs for an object whose constructor throws.
        std::ifstream in(folder_ / "server.log");
        const std::string log(std::istreambuf_iterator<char>(in), {});
        stop();
        throw std::runtime_error("loopback server did not start: " + log);
    }
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop() {
    // The guard lets a repeated call skip the process, and it matters that -1 never reaches kill,
    // where it would address every process the user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        // Waiting until the child is gone also means it no longer writes to the folder removed
        // below.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    // The error_code overload reports failure without throwing, as this also runs from the
    // destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string LoopbackServer::base_url() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

// Reads the log afresh on each call, one path per line, so the result is a snapshot of that
// moment.
std::vector<std::string> LoopbackServer::request_paths() const {
    std::ifstream in(folder_ / "requests.log", std::ios::binary);
    std::vector<std::string> paths;
    for (std::string line; std::getline(in, line);) paths.push_back(line);
    return paths;
}

std::string unused_loopback_url(const char* scheme) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port at bind, and getsockname then writes the choice
    // back into `address`. The socket never listens.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // The tests run left to right, so bind is tried only on a valid socket; a failed socket call
    // is then told apart so that only an open one is closed.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot pick a loopback port");
    }
    ::close(fd);
    // The port is stored in network byte order and must be converted before printing.
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

}  // namespace semir::test
