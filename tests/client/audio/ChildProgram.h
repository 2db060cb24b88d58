#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A program (found on PATH) started with an argument list, no shell, and this process's environment; its
// standard output and error go to files. Ended by its process id, at the latest by the destructor.
class ChildProgram {
public:
    ChildProgram(const std::vector<std::string>& arguments, const std::string& outputPath,
                 const std::string& errorPath);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    // Its exit status once it has ended by itself within `patience`; -1 when a signal ended it.
    std::optional<int> waitForExit(std::chrono::milliseconds patience);
    // Ends it with SIGTERM, and with SIGKILL when it has not ended a few seconds later.
    void end();

private:
    bool reap(bool block);

    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

// Runs a program to its end; its exit status (nothing when it did not start or end within `patience`).
std::optional<int> runProgram(const std::vector<std::string>& arguments, const std::string& outputPath,
                              const std::string& errorPath,
                              std::chrono::milliseconds patience = std::chrono::seconds(60));

std::string readWholeFile(const std::string& path);

} // namespace testsupport
