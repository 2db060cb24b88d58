#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Runs a program (found on PATH) with an argument list, no shell, and collects what it writes to
// standard output; its standard error is discarded unless asked for.
class CapturedProgram {
public:
    // Standard output of a run that exited with status 0, else nothing; with `withErrors` standard error is
    // collected with it.
    static std::optional<std::vector<uint8_t>> run(const std::vector<std::string>& arguments,
                                                   bool withErrors = false);
};

// The folder of the running test program: the build's program folder.
std::string programFolder();

} // namespace testsupport
