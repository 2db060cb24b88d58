/*
 * Serves a scratch folder over HTTP from a Python child process on a port the system picks. The
 * constructor forks the child, starts a thread that reads its output, and returns only once that
 * thread has found the port; writeFile then puts files where the server finds them. mutex_ guards
 * port_ and outputEnded_ between the two threads, and changed_ reports each change.
 */
#include "HttpServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

// The standard library's server with HTTP/1.1 keep-alive. It prints its port once listening, and numbers
// its connections from 1 in an "X-Connection" answer field, so that a client can tell reuse apart.
constexpr const char* kServerScript = R"(
import functools, http.server, itertools, sys

connection_numbers = itertools.count(1)

class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        self.connection_number = next(connection_numbers)

    def end_headers(self):
        self.send_header("X-Connection", str(self.connection_number))
        super().end_headers()

    def log_message(self, format, *args):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()
)";

constexpr auto kServerStartTimeout = std::chrono::seconds(60);

} // namespace

HttpServerProcess::HttpServerProcess() {
    if (folder_.path().empty())
        throw std::runtime_error("no scratch folder");
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    const char* argv[] = {"python3", "-c", kServerScript, folder_.path().c_str(), nullptr};
    // Taken before the fork so that the child can tell whether its parent died before the death
    // signal was set; in that case the signal would never come.
    pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::execvp(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    outputFd_ = pipeFds[0];
    if (pid_ < 0) {
        ::close(outputFd_);
        throw std::runtime_error("fork failed");
    }
    reader_ = std::thread([this] { readOutput(); });
    std::unique_lock lock(mutex_);
    // Also wakes when the output ends: if python3 is missing, the child exits, the pipe closes,
    // and the failure shows at once instead of after 60 seconds.
    changed_.wait_for(lock, kServerStartTimeout, [this] { return port_ != 0 || outputEnded_; });
    if (port_ == 0) {
        // stop joins the reader, which needs this mutex to record the end of output; holding it
        // here would deadlock.
        lock.unlock();
        // A constructor that throws gets no destructor call, so the child and the thread must be
        // ended here.
        stop();
        throw std::runtime_error("python3 http.server did not start");
    }
}

HttpServerProcess::~HttpServerProcess() {
    stop();
}

// The order matters: the child's death closes the pipe's write end, which ends the reader's loop,
// and the descriptor is closed only after the join, when nobody reads from it.
void HttpServerProcess::stop() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    if (reader_.joinable())
        reader_.join();
    ::close(outputFd_);
}

void HttpServerProcess::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream file(folder_.file(name), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + name);
}

void HttpServerProcess::readOutput() {
    std::string pending;
    char chunk[256];
    for (;;) {
        ssize_t count = ::read(outputFd_, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        pending.append(chunk, static_cast<size_t>(count));
        // A read may end in the middle of a line, so text is kept until its newline arrives: "431"
        // followed by "17\n" gives port 43117, not 431.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::lock_guard lock(mutex_);
            // Only the first line is taken as the port; later ones are read and dropped.
            if (port_ == 0)
                port_ = static_cast<uint16_t>(std::atoi(pending.substr(0, end).c_str()));
            changed_.notify_all();
        }
    }
    std::lock_guard lock(mutex_);
    outputEnded_ = true;
    changed_.notify_all();
}

} // namespace testsupport
