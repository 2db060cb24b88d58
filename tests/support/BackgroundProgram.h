#pragma once

#include <sys/types.h>

#include "SpawnedOutput.h"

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
    // input from /dev/null (or, `withInput`, from what write hands it) and standard error as `errors` says.
    // False when it did not start or one runs already.
    bool start(const std::vector<std::string>& arguments, ErrorOutput errors = ErrorOutput::Inherited,
               bool withInput = false);
    pid_t processId() const { return pid_; }
    // Hands all of `data` to its standard input (started `withInput`); false when it has gone.
    bool write(const char* data, size_t size);
    // What it wrote to standard output since the last call.
    std::string readAvailable();
    // Kills and reaps it; nothing when it does not run.
    void stop();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

} // namespace testsupport
