#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SpawnedOutput.h"

namespace testsupport {

// How a program ended and what it wrote to standard output.
struct ProgramRun {
    // The exit status; -1 when the program did not start or a signal ended it.
    int status = -1;
    std::vector<uint8_t> output;
};

// Runs a program (found on PATH) with an argument list, no shell, and collects what it writes to
// standard output; its standard error is discarded unless asked for.
class CapturedProgram {
public:
    // Standard output of a run that exited with status 0, else nothing; with `withErrors` standard error is
    // collected with it.
    static std::optional<std::vector<uint8_t>> run(const std::vector<std::string>& arguments,
                                                   bool withErrors = false);
    // Standard output and the exit status of a run however it ended; standard error goes as `errors` says.
    static ProgramRun runToEnd(const std::vector<std::string>& arguments, ErrorOutput errors);
};

// The folder of the running test program: the build's program folder.
std::string programFolder();

} // namespace testsupport
