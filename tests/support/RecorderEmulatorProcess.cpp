/*
 * Runs the recorder emulator as a child process and drives it from a test. The child announces its
 * port on standard output; from then on settings, state and notifications travel as HTTP control
 * requests, each on its own connection, while signals and waitpid govern its life. Once an exit
 * status is stored the pid is spent and is not signalled again. A failed start does not throw.
 * Separate helpers split a file of recorded requests and pick out what a test wants to check.
 */
#include "RecorderEmulatorProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "CapturedProgram.h"
#include "RawHttpClient.h"
#include "WaitUntil.h"

extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

constexpr RecorderEmulatorProcess::Timeout kStartTimeout{30000};
constexpr RecorderEmulatorProcess::Timeout kStopTimeout{30000};

// A child ended by a signal has no exit code and gives -1, so that is the status after a SIGKILL.
int decodeStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The leading CR LF ties the match to the start of a field line, so "X-Content-Length:" is not
// taken for it. strtoul skips the space and stops at the line's end. Without the field the length
// is 0.
std::size_t replyContentLength(const std::string& head) {
    const std::string name = "\r\nContent-Length:";
    std::size_t at = head.find(name);
    return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + name.size(), nullptr, 10);
}

} // namespace

RecorderEmulatorProcess::RecorderEmulatorProcess(std::vector<std::string> options) {
    // A port chosen by the caller is kept. Otherwise 0 is passed, and the real number comes from
    // the line the child prints.
    if (std::find(options.begin(), options.end(), "--port") == options.end())
        options.insert(options.begin(), {"--port", "0"});
    // A test that crashes must not leave its emulator holding ctest's output pipe until the lifetime ends.
    options.insert(options.begin(), {"--parent", std::to_string(::getpid())});
    const std::string program = programPath();
    // These pointers lead into `program` and `options`, so neither may change between here and the
    // spawn.
    std::vector<char*> arguments{const_cast<char*>(program.c_str())};
    for (std::string& option : options)
        arguments.push_back(option.data());
    arguments.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // This must come before the close below, which also shuts the pipe's original descriptor in
    // the child. The copy on standard output does not inherit close-on-exec.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // Sockets of the test must not live on in the child and keep connections open.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    int result = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments.data(), environ);
    // The parent's write end is closed next; while it stayed open, a child that died without
    // printing would look merely slow instead of giving end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    stdoutFd_ = pipeFds[0];
    if (result != 0)
        return;
    // Stored before the port is read, so that stop() also ends a child that never announces one.
    pid_ = pid;
    readPortLine(kStartTimeout);
}

// The child is stopped while the pipe is still open, so what it prints on its way out does not hit
// a closed reader.
RecorderEmulatorProcess::~RecorderEmulatorProcess() {
    stop();
    if (stdoutFd_ >= 0)
        ::close(stdoutFd_);
}

// Collects output until a newline arrives, as one read may bring just part of the line. False on
// time-out, end of output or a line of another form.
bool RecorderEmulatorProcess::readPortLine(Timeout timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::string line;
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd waiter{stdoutFd_, POLLIN, 0};
        int ready = ::poll(&waiter, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        char buffer[256];
        ssize_t received = ::read(stdoutFd_, buffer, sizeof buffer);
        if (received <= 0)
            return false;
        line.append(buffer, static_cast<std::size_t>(received));
    }
    unsigned port = 0;
    // "port 40213" gives 40213. The range is checked before the cast, which would otherwise wrap
    // 65537 to 1.
    if (std::sscanf(line.c_str(), "port %u", &port) != 1 || port == 0 || port > 65535)
        return false;
    port_ = static_cast<uint16_t>(port);
    return true;
}

// May be called repeatedly: later calls return the stored status, and -1 also stands for a child
// that never started.
int RecorderEmulatorProcess::stop() {
    if (exitStatus_ || pid_ < 0)
        return exitStatus_.value_or(-1);
    if (!reap(false)) {
        // A suspended process does not act on SIGTERM until it is continued, so without this the
        // wait below would run its full time.
        resume();
        ::kill(pid_, SIGTERM);
        if (!waitForExit(kStopTimeout)) {
            ::kill(pid_, SIGKILL);
            reap(true);
        }
    }
    return exitStatus_.value_or(-1);
}

void RecorderEmulatorProcess::suspend() {
    if (exitStatus_ || pid_ < 0)
        return;
    ::kill(pid_, SIGSTOP);
    // The signal only stops the process once the kernel next schedules it: a request sent before then would
    // still be answered.
    const std::string statFile = "/proc/" + std::to_string(pid_) + "/stat";
    waitUntil([&] {
        std::ifstream stat(statFile);
        std::string line;
        std::getline(stat, line);
        // The line reads like "4242 (recorder-emulat) T 1". The name may itself contain spaces or
        // parentheses, so the last ')' is the dependable mark, and the state letter is two
        // characters after it.
        const size_t nameEnd = line.rfind(')');
        // A missing or short line means there is no state left to wait for, and ends the wait too.
        return nameEnd == std::string::npos || nameEnd + 2 >= line.size() || line[nameEnd + 2] == 'T';
    });
}

void RecorderEmulatorProcess::resume() {
    if (!exitStatus_ && pid_ >= 0)
        ::kill(pid_, SIGCONT);
}

// Returns once the child has been collected, so its port and files are no longer in its hands.
void RecorderEmulatorProcess::kill() {
    if (exitStatus_ || pid_ < 0)
        return;
    ::kill(pid_, SIGKILL);
    reap(true);
}

std::optional<int> RecorderEmulatorProcess::waitForExit(Timeout timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!exitStatus_ && pid_ >= 0) {
        // The child is checked before the clock, so even a zero timeout looks once. An empty
        // result means it is still running or never started.
        if (reap(false) || Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exitStatus_;
}

// The one place that sets exitStatus_. The early return matters because the system may give a
// collected pid to another process.
std::optional<int> RecorderEmulatorProcess::reap(bool wait) {
    if (exitStatus_ || pid_ < 0)
        return exitStatus_;
    int status = 0;
    pid_t reaped;
    do {
        // With WNOHANG a running child gives 0, which leaves exitStatus_ empty.
        reaped = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == pid_)
        exitStatus_ = decodeStatus(status);
    else if (reaped < 0)
        exitStatus_ = -1;
    return exitStatus_;
}

// An empty list can mean either an empty store or a failed request.
std::vector<std::string> RecorderEmulatorProcess::settingStoreLines() const {
    std::string body;
    std::vector<std::string> lines;
    if (control("GET", "/emulator/settings", "", &body) != 200) {
        return lines;
    }
    std::istringstream stream(body);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Returns the HTTP status, or 0 when no complete answer came. `answerBody` is filled whatever the
// status, but left alone when there is no answer. A suspended emulator keeps this waiting for
// readAnswer()'s default time.
int RecorderEmulatorProcess::control(const std::string& method, const std::string& path,
                                     const std::string& body, std::string* answerBody) const {
    RawHttpClient client(port_);
    if (!client.connected() || !client.send(client.makeRequest(method, path, body)))
        return 0;
    auto answer = client.readAnswer();
    if (!answer)
        return 0;
    if (answerBody)
        *answerBody = answer->body;
    return answer->status;
}

bool RecorderEmulatorProcess::pushNotify(const std::string& text) const {
    return control("POST", "/emulator/notify", text) == 200;
}

// The body is read as pairs of a name and a number, and reading stops at the first pair that does
// not fit. -1 stands for an unknown name as well as a failed request.
long RecorderEmulatorProcess::stateValue(const std::string& name) const {
    std::string body;
    if (control("GET", "/emulator/state", "", &body) != 200)
        return -1;
    std::istringstream lines(body);
    std::string key;
    long value = 0;
    while (lines >> key >> value)
        if (key == name)
            return value;
    return -1;
}

template <typename Accept>
bool RecorderEmulatorProcess::waitForState(const std::string& name, Accept accept, Timeout timeout) const {
    // Each look is a control request, so look less often than waitUntil does by default.
    return waitUntil([&] { return accept(stateValue(name)); }, timeout, std::chrono::milliseconds(10));
}

// Failed looks count as -1 and are retried until the timeout, so wait for values of 0 or more: -1
// would be met by an emulator that does not answer.
bool RecorderEmulatorProcess::waitForStateAtLeast(const std::string& name, long value,
                                                  Timeout timeout) const {
    return waitForState(
        name, [value](long current) { return current >= value; }, timeout);
}

bool RecorderEmulatorProcess::waitForStateExactly(const std::string& name, long value,
                                                  Timeout timeout) const {
    return waitForState(
        name, [value](long current) { return current == value; }, timeout);
}

// The environment variable wins over the folder from programFolder(). posix_spawn does not search
// PATH, so the bare name refers to the working directory.
std::string RecorderEmulatorProcess::programPath() {
    if (const char* configured = std::getenv("QUOR_RECORDER_EMULATOR"))
        return configured;
    const std::string folder = programFolder();
    return folder.empty() ? "recorder-emulator" : folder + "/recorder-emulator";
}

// The file holds requests back to back, so each one's end must be worked out from its head and
// length.
std::vector<std::string> RecorderEmulatorProcess::readRecord(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> requests;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t headEnd = all.find("\r\n\r\n", start);
        // A head without its blank line is a request cut short; it is kept as the last entry.
        if (headEnd == std::string::npos) {
            requests.push_back(all.substr(start));
            break;
        }
        // With start 0, a head ending at 40 and a length of 5, the request ends at 40 + 4 + 5 =
        // 49, where the next begins. The minimum covers a body not fully written.
        std::size_t end =
            std::min(all.size(), headEnd + 4 + replyContentLength(all.substr(start, headEnd - start)));
        requests.push_back(all.substr(start, end - start));
        start = end;
    }
    return requests;
}

std::vector<std::string> RecorderEmulatorProcess::postedBodies(const std::string& recordPath,
                                                               const std::string& target) {
    std::vector<std::string> bodies;
    for (const std::string& request : readRecord(recordPath)) {
        // The space after the target demands a full match, so "/a" does not pick up "/ab" or
        // "/a?x=1".
        if (request.rfind("POST " + target + " ", 0) != 0)
            continue;
        const size_t headEnd = request.find("\r\n\r\n");
        bodies.push_back(headEnd == std::string::npos ? std::string() : request.substr(headEnd + 4));
    }
    return bodies;
}

std::vector<int> RecorderEmulatorProcess::liveVideoRequests(const std::string& recordPath, int cameras) {
    std::vector<int> counts(static_cast<size_t>(cameras), 0);
    for (const std::string& request : readRecord(recordPath)) {
        for (int camera = 0; camera < cameras; ++camera) {
            // The dot closes the number, so camera 1 does not count requests for camera 10.
            // Cameras outside the range are not counted.
            const std::string prefix = "GET /Quor/PV/V/0/" + std::to_string(camera) + ".";
            counts[static_cast<size_t>(camera)] += request.rfind(prefix, 0) == 0 ? 1 : 0;
        }
    }
    return counts;
}

} // namespace testsupport
