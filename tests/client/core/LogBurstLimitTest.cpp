// The burst limit of the client's log: what one place writes within a window and what it tells afterwards.
#include <gtest/gtest.h>

#include "core/LogBurstLimit.h"

namespace {

// The limit's own constant, so the loops below follow it when the share of a window changes.
constexpr int kBurstLines = LogBurstLimit::kLinesPerWindow;

TEST(LogBurstLimit, APlaceWritesItsShareOfAWindowAndThenTellsWhatItLeftOut) {
    LogBurstLimit limit;
    for (int line = 0; line < kBurstLines; ++line) {
        const LogBurstLimit::Verdict verdict = limit.admit("a.cpp:7", line);
        ASSERT_TRUE(verdict.write) << line;
        ASSERT_EQ(verdict.leftOut, 0);
    }
    // These 900 calls carry the last millisecond of the window that opened at time 0, after its
    // share was used up.
    for (int line = 0; line < 900; ++line)
        ASSERT_FALSE(limit.admit("a.cpp:7", LogBurstLimit::kWindowMs - 1).write);
    // Another place has a share of its own, even within the same window.
    EXPECT_TRUE(limit.admit("a.cpp:8", LogBurstLimit::kWindowMs - 1).write);

    // At exactly kWindowMs the next window begins. Its first line hands over the count of 900, and
    // the line after it starts again from 0.
    const LogBurstLimit::Verdict after = limit.admit("a.cpp:7", LogBurstLimit::kWindowMs);
    EXPECT_TRUE(after.write);
    EXPECT_EQ(after.leftOut, 900);
    EXPECT_EQ(limit.admit("a.cpp:7", LogBurstLimit::kWindowMs).leftOut, 0);
}

TEST(LogBurstLimit, LinesSpreadOverWindowsAreAllWritten) {
    LogBurstLimit limit;
    for (int line = 0; line < 10 * kBurstLines; ++line) {
        // The division gives the window and the remainder the millisecond in it, so no window gets
        // more than kBurstLines lines. Line kBurstLines, for one, falls at kWindowMs + 0.
        const qint64 at = line / kBurstLines * LogBurstLimit::kWindowMs + line % kBurstLines;
        ASSERT_TRUE(limit.admit("a.cpp:7", at).write) << line;
    }
}

} // namespace
