// The one-second ticker on its real thread: schedules by tick, refused entries, a prompt stop.
#include <QElapsedTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "ThreadCensus.h"
#include "WaitUntil.h"
#include "interface/shell/IfSystemStatus.h"
#include "interface/shell/IfSystemTimeChecker.h"

namespace {

// What the entries saw: the ticks counted by an every-tick entry registered first, and the tick on which
// the scheduled entry ran.
struct TickLog {
    std::atomic<int> ticks{0};
    std::mutex mutex;
    std::vector<int> scheduledRuns;
    std::atomic<int> lastEntryRuns{0};
};

void countTick(void* userData) {
    ++static_cast<TickLog*>(userData)->ticks;
}

void countLastEntryRun(void* userData) {
    ++static_cast<TickLog*>(userData)->lastEntryRuns;
}

void noteScheduledRun(void* userData) {
    auto* log = static_cast<TickLog*>(userData);
    const std::lock_guard<std::mutex> locker(log->mutex);
    log->scheduledRuns.push_back(log->ticks.load());
}

TimeCheckerEntry entry(int period, int firstDelay, void (*callback)(void*), void* userData) {
    TimeCheckerEntry made;
    made.period = period;
    made.remaining = firstDelay;
    made.name = QStringLiteral("test entry");
    made.callback = callback;
    made.userData = userData;
    return made;
}

TEST(SystemTimeChecker, APeriodOf2500RunsOnTheFirstFourthAndSeventhTickAndAPeriodOf0OnEach) {
    TickLog log;
    auto checker = std::make_unique<IfSystemTimeChecker>();
    ASSERT_EQ(checker->addEntry(entry(0, 0, &countTick, &log)), 1);
    ASSERT_EQ(checker->addEntry(entry(2500, 0, &noteScheduledRun, &log)), 1);
    ASSERT_EQ(checker->addEntry(entry(0, 3000, &countLastEntryRun, &log)), 1);
    checker->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.ticks.load() >= 8; }));
    checker.reset();
    // A period of 0 reloads no delay: after the first call the entry runs on every tick.
    EXPECT_EQ(log.lastEntryRuns.load(), log.ticks.load() - 2);
    const std::lock_guard<std::mutex> locker(log.mutex);
    const std::vector<int> firstSeven(log.scheduledRuns.begin(),
                                      log.scheduledRuns.begin() + std::min<size_t>(3, log.scheduledRuns.size()));
    EXPECT_EQ(firstSeven, (std::vector<int>{1, 4, 7}));
}

TEST(SystemTimeChecker, AnEntryWithoutACallbackIsRefused) {
    TickLog log;
    IfSystemTimeChecker checker;
    EXPECT_EQ(checker.addEntry(entry(1000, 0, nullptr, &log)), 0);
    ASSERT_EQ(checker.addEntry(entry(1000, 0, &countTick, &log)), 1);
    checker.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.ticks.load() >= 1; }));
}

TEST(SystemTimeChecker, DestroyingARunningTickerStopsItsThreadAtOnce) {
    const testsupport::ThreadIds baseline = testsupport::baselineThreadIds();
    TickLog log;
    auto checker = std::make_unique<IfSystemTimeChecker>();
    checker->addEntry(entry(1000, 0, &countTick, &log));
    checker->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.ticks.load() >= 1; }));

    QElapsedTimer clock;
    clock.start();
    checker.reset();
    // The loop sleeps a second between ticks: a stop that waited for the sleep to end would take longer. The
    // bound leaves room for a loaded sanitizer build.
    EXPECT_LT(clock.elapsed(), 700);
    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEnd(baseline));
}

TEST(SystemStatus, ReportsNothing) {
    IfSystemStatus status;
    status.lock();
    EXPECT_EQ(status.getRecordStatus(), 0u);
    EXPECT_EQ(status.getMotionStatus(), 0u);
    EXPECT_EQ(status.getOtherStatus(), 0u);
    EXPECT_FALSE(status.getAlarmTrigger());
    EXPECT_EQ(status.getEnlargeCamera(), 0);
    status.unlock();
    EXPECT_FALSE(status.isRunning());
}

} // namespace
