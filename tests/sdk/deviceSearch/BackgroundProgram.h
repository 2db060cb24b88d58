#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace devicesearchtest {

// A helper program (found on PATH) run beside a test, its standard output and error going to a log file;
// ended with SIGTERM and reaped when the object goes.
class BackgroundProgram {
public:
    BackgroundProgram(const std::vector<std::string>& arguments, std::string logPath);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool started() const { return pid_ > 0; }
    std::string log() const;
    // How often `text` occurs in the log.
    std::size_t count(const std::string& text) const;
    // Waits until the log holds `text` at least `times` times.
    bool waitFor(const std::string& text, std::size_t times = 1) const;

private:
    std::string logPath_;
    pid_t pid_ = -1;
};

} // namespace devicesearchtest
