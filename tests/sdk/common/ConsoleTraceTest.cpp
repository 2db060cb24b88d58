// The SDK's console traces reach standard output only while asked for.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ConsoleTrace.h"

using Quor::ConsoleTrace;

TEST(ConsoleTrace, WritesToStandardOutputOnlyWhileAsked) {
    // The switch is global to the process, so its earlier state is kept and put back for the tests
    // that follow.
    const bool before = ConsoleTrace::enabled();
    testing::internal::CaptureStdout();
    ConsoleTrace::setEnabled(false);
    ConsoleTrace::print("=====> %d SOCKET INVALID_SOCKET(%d)\n", 1, 7);
    ConsoleTrace::setEnabled(true);
    ConsoleTrace::print("videoStart::videoPacket = %08X\n", 0xABCDu);
    // Pushes buffered text out before the capture is read. The line traced while the switch was
    // off must be missing, and %08X pads ABCD to 0000ABCD.
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    ConsoleTrace::setEnabled(before);

    EXPECT_EQ(printed, "videoStart::videoPacket = 0000ABCD\n");
}
