/*
 * Starts an Xvfb process and learns from it which display it serves. The constructor spawns the
 * child with the write end of a pipe as descriptor 3, then blocks in readLine until the number
 * arrives or the pipe closes. The destructor terminates the child and waits for it, so no zombie
 * stays. A child that exits without sending a number leaves name_ empty but pid_ set, and is still
 * reaped.
 */
#include "XvfbDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

// The display number line Xvfb writes once it accepts connections; empty when the pipe closes first.
std::string readLine(int fd) {
    std::string line;
    char c = 0;
    ssize_t n = 0;
    while ((n = read(fd, &c, 1)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0 && c == '\n') {
            break;
        }
        if (n > 0) {
            line += c;
        }
    }
    return line;
}

} // namespace

XvfbDisplay::XvfbDisplay(const std::string& screen) {
    int pipeFds[2];
    // O_CLOEXEC keeps the original ends out of the exec'd Xvfb; the dup2 copy on descriptor 3 does
    // not carry the flag and survives.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return;
    }
    const int childFd = 3;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], childFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", std::to_string(childFd), "-screen", "0", screen,
                                          "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before readLine, or a child that dies early would leave the
    // read waiting for an end of file.
    close(pipeFds[1]);
    if (spawned != 0) {
        pid_ = -1;
        close(pipeFds[0]);
        return;
    }
    const std::string number = readLine(pipeFds[0]);
    close(pipeFds[0]);
    if (!number.empty()) {
        name_ = ":" + number;
    }
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace testsupport
