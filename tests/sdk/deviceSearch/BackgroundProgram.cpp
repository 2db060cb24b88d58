/*
 * Starts the program with posix_spawnp and learns of its progress only through the log file. Each
 * query reads the whole file afresh, and waitFor polls that count. A failed start leaves pid_ at
 * -1, which started and the destructor take to mean that there is no child.
 */
#include "BackgroundProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "WaitUntil.h"

extern char** environ;

namespace devicesearchtest {

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& arguments, std::string logPath)
    : logPath_(std::move(logPath)) {
    // The pointers lead into the caller's strings, which last through the spawn call. The list
    // must hold at least the program name and end in a null pointer.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Has to follow the opening of standard output, or errors would go to the parent's output
    // instead of the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

BackgroundProgram::~BackgroundProgram() {
    // Signalling pid -1 would reach every process the test may signal.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

std::string BackgroundProgram::log() const {
    std::ifstream file(logPath_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::size_t BackgroundProgram::count(const std::string& text) const {
    const std::string all = log();
    std::size_t found = 0;
    // Searching on from behind each match counts without overlap: "aa" occurs once in "aaa".
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++found;
    return found;
}

bool BackgroundProgram::waitFor(const std::string& text, std::size_t times) const {
    return testsupport::waitUntil([&] { return count(text) >= times; }, std::chrono::seconds(30),
                                  std::chrono::milliseconds(20));
}

} // namespace devicesearchtest
