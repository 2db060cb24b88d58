// The machine's CPU times from a file in the form of /proc/stat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>

#include "ScratchFolder.h"
#include "SystemTimes.h"

namespace {

// Converts clock ticks to units of 100 ns, of which a second has 10000000. At 100 ticks per second
// one tick is 100000 units.
uint64_t ticks(uint64_t count) {
    return count * (10000000ULL / static_cast<uint64_t>(sysconf(_SC_CLK_TCK)));
}

TEST(SystemTimes, SumTheCpuLineLikeTheWindowsCall) {
    testsupport::ScratchFolder folder;
    // user nice system idle iowait irq softirq steal guest guest_nice
    const std::string path = folder.write("stat", "cpu  10 20 30 40 50 60 70 80 90 100\ncpu0 1 1 1 1 1 1 1 1 1 1\n");
    uint64_t idle = 0;
    uint64_t kernel = 0;
    uint64_t user = 0;

    ASSERT_TRUE(platform::GetSystemTimes(&idle, &kernel, &user, path.c_str()));

    // Time spent waiting for I/O counts as idle: 40 + 50 = 90 ticks.
    EXPECT_EQ(idle, ticks(40 + 50));
    // Kernel time includes the idle time, so system, irq and softirq plus those 90 ticks make 250.
    EXPECT_EQ(kernel, ticks(30 + 60 + 70 + 40 + 50));
    // User, nice and steal make 110 ticks; the two guest columns are left out.
    EXPECT_EQ(user, ticks(10 + 20 + 80));
}

TEST(SystemTimes, FailWithoutAReadableCpuLine) {
    testsupport::ScratchFolder folder;
    uint64_t idle = 0;
    // An empty file, one without a cpu line and a cpu line with too few numbers must each fail.
    for (const std::string text : {"", "intr 1 2 3\n", "cpu 1 2\n"}) {
        EXPECT_FALSE(platform::GetSystemTimes(&idle, nullptr, nullptr, folder.write("stat", text).c_str())) << text;
    }
    EXPECT_FALSE(platform::GetSystemTimes(&idle, nullptr, nullptr, (folder.path() + "/missing").c_str()));
}

TEST(SystemTimes, ReadTheRunningSystem) {
    uint64_t idle = 0;
    uint64_t kernel = 0;
    uint64_t user = 0;
    ASSERT_TRUE(platform::GetSystemTimes(&idle, &kernel, &user));
    EXPECT_GE(kernel, idle);
}

} // namespace
