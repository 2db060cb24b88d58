/*
 * Runs a program to its end and collects its output in memory. runToEnd does the work and reports
 * however the program ended; run narrows that to output on success or nothing.
 */
#include "CapturedProgram.h"

#include "SpawnedOutput.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <utility>

namespace testsupport {

std::optional<std::vector<uint8_t>> CapturedProgram::run(const std::vector<std::string>& arguments, bool withErrors) {
    ProgramRun run = runToEnd(arguments, withErrors ? ErrorOutput::WithOutput : ErrorOutput::Discarded);
    if (run.status != 0)
        return std::nullopt;
    return std::move(run.output);
}

ProgramRun CapturedProgram::runToEnd(const std::vector<std::string>& arguments, ErrorOutput errors) {
    ProgramRun run;
    pid_t pid = -1;
    int output = -1;
    if (!spawnWithOutput(arguments, errors, pid, output))
        return run;
    uint8_t buffer[65536];
    ssize_t n;
    // Reads to the end of output before waiting: a program that fills the pipe would block and
    // never exit if nobody read it.
    while ((n = read(output, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            run.output.insert(run.output.end(), buffer, buffer + n);
    close(output);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal reports -1, as one that never started does.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string programFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    // readlink adds no terminating zero, so the length bounds the string.
    return std::filesystem::path(std::string(path, size_t(length))).parent_path().string();
}

} // namespace testsupport
