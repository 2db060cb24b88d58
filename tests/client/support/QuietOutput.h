#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>
#include <string>

#include "core/DebugOutputRoute.h"

namespace testsupport {

// The debug route of a program started without -console or QUORPLD_TRACE, and what reaches standard output
// and standard error while it lives. One at a time per process; the handler goes with it.
class QuietOutput {
public:
    QuietOutput() {
        qunsetenv(DebugOutputRoute::kTraceVariable);
        DebugOutputRoute::install(false);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    ~QuietOutput() {
        if (!finished_) {
            finish();
        }
        qInstallMessageHandler(nullptr);
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

    // Ends the capture; the texts are there afterwards.
    void finish() {
        std::fflush(stdout);
        std::fflush(stderr);
        output = testing::internal::GetCapturedStdout();
        errors = testing::internal::GetCapturedStderr();
        finished_ = true;
    }

    std::string output;
    std::string errors;

private:
    bool finished_ = false;
};

} // namespace testsupport
