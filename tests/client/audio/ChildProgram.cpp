/*
 * Starts a program without a shell and follows it by its process id until its exit status has been
 * collected. The constructor spawns it with its output sent to files; waitForExit() polls reap(),
 * and end() uses both to stop it. Once reap() has stored a status, the id is neither waited for
 * nor signalled again, since the system may give it to another process. runProgram() wraps one
 * such life in a single call.
 */
#include "ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kEndPatience{5};

} // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& arguments, const std::string& outputPath,
                           const std::string& errorPath) {
    // Without a program name pid_ stays -1, so started() is false and the other methods do
    // nothing.
    if (arguments.empty()) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Sockets of the test must not live on in the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns the error number instead of setting errno; 0 means the child exists.
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        pid_ = pid;
    }
}

ChildProgram::~ChildProgram() { end(); }

bool ChildProgram::reap(bool block) {
    if (exitStatus_) {
        return true;
    }
    int status = 0;
    pid_t reaped = -1;
    // A signal to the test may interrupt waitpid, which is then simply repeated. With WNOHANG a
    // child still running gives 0, which differs from pid_ and so counts as not ended.
    while ((reaped = ::waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (reaped != pid_) {
        return false;
    }
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

std::optional<int> ChildProgram::waitForExit(std::chrono::milliseconds patience) {
    if (!started()) {
        return std::nullopt;
    }
    const Clock::time_point deadline = Clock::now() + patience;
    while (!reap(false)) {
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exitStatus_;
}

void ChildProgram::end() {
    if (!started() || reap(false)) {
        return;
    }
    ::kill(pid_, SIGTERM);
    // waitForExit() gives nothing only if the child outlived the patience; after SIGKILL the
    // blocking reap() leaves no zombie.
    if (!waitForExit(kEndPatience)) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
}

std::optional<int> runProgram(const std::vector<std::string>& arguments, const std::string& outputPath,
                              const std::string& errorPath, std::chrono::milliseconds patience) {
    ChildProgram program(arguments, outputPath, errorPath);
    // If the patience runs out, the destructor of `program` ends the child before this returns.
    return program.waitForExit(patience);
}

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace testsupport
