#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// A program started with posix_spawn that runs beside the test until this ends it, its standard output
// readable without blocking. posix_spawn's child runs no code of ours or of an instrumented library before
// exec, so ThreadSanitizer keeps following the starting thread; a QProcess started in vfork fashion runs the
// sanitizer's fork hooks in the parent's memory and leaves that thread's locks unseen.
class BackgroundProgram {
public:
    BackgroundProgram() = default;
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // Starts `arguments[0]` (found on PATH unless it holds a slash) with the rest as its arguments, standard
    // input from /dev/null and standard error inherited. False when it did not start or one runs already.
    bool start(const std::vector<std::string>& arguments);
    // What it wrote to standard output since the last call.
    std::string readAvailable();
    // Kills and reaps it; nothing when it does not run.
    void stop();

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

} // namespace testsupport
