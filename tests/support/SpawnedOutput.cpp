/*
 * Starts a child program with its standard streams redirected and hands the parent's ends to the
 * caller. The descriptors are made first, then described as file actions for the child; after the
 * spawn the parent closes the child's ends, and on failure its own too.
 */
#include "SpawnedOutput.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

bool spawnWithOutput(const std::vector<std::string>& arguments, ErrorOutput errors, pid_t& pid, int& output,
                     int* input) {
    if (arguments.empty())
        return false;
    int pipeFds[2];
    // Close-on-exec keeps the original descriptors out of the child; the copies dup2 makes on the
    // standard numbers do not inherit the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    int inputFds[2] = {-1, -1};
    if (input != nullptr && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputFds) != 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (errors == ErrorOutput::WithOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    else if (errors == ErrorOutput::Discarded)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (input != nullptr)
        posix_spawn_file_actions_adddup2(&actions, inputFds[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which outlives the spawn call.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t started = -1;
    const int spawned = posix_spawnp(&started, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this writing end, reading the output would never reach end of file.
    close(pipeFds[1]);
    if (input != nullptr)
        close(inputFds[0]);
    // posix_spawnp returns the error number itself; the out parameters are written on success
    // alone.
    if (spawned != 0) {
        close(pipeFds[0]);
        if (input != nullptr)
            close(inputFds[1]);
        return false;
    }
    pid = started;
    output = pipeFds[0];
    if (input != nullptr)
        *input = inputFds[1];
    return true;
}

} // namespace testsupport
