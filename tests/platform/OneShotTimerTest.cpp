/*
 * Checks when the callback of a one-shot timer runs and what deleting the timer guarantees, along
 * with the shutdown and restart of the CompletionPool that runs the callbacks. Callbacks run on
 * another thread, so they report through Signal or atomics. Several tests read a result right
 * after reset(), relying on no callback running any more once it has returned.
 */
#include "OneShotTimer.h"
#include "CompletionPool.h"
#include "ThreadCensus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using platform::CompletionPool;
using platform::OneShotTimer;

namespace {

// A flag another thread raises; the test waits for it with a generous bound instead of sleeping.
class Signal {
public:
    void raise() {
        std::lock_guard lock(mutex_);
        raised_ = true;
        changed_.notify_all();
    }
    bool waitRaised(std::chrono::milliseconds bound = 10s) {
        std::unique_lock lock(mutex_);
        // raised_ is never lowered, so a raise that happened before the wait returns true at once.
        return changed_.wait_for(lock, bound, [this] { return raised_; });
    }
    bool raised() {
        std::lock_guard lock(mutex_);
        return raised_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

} // namespace

TEST(OneShotTimer, FiresOnceOnACompletionThread) {
    Signal fired;
    std::atomic<int> calls{0};
    std::atomic<bool> onCompletionThread{false};
    auto timer = OneShotTimer::create(20ms, [&] {
        onCompletionThread = CompletionPool::isCompletionThread();
        ++calls;
        fired.raise();
    });
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(fired.waitRaised());
    // Deleting the timer first makes the count final.
    timer.reset();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(onCompletionThread.load());
    EXPECT_FALSE(CompletionPool::isCompletionThread());
}

TEST(OneShotTimer, DeleteWaitsForTheRunningCallback) {
    Signal started;
    std::atomic<bool> ended{false};
    auto timer = OneShotTimer::create(0ms, [&] {
        started.raise();
        std::this_thread::sleep_for(100ms);
        ended = true;
    });
    ASSERT_NE(timer, nullptr);
    // Waiting for the start ensures that reset() meets a callback already inside its 100 ms sleep,
    // and not one that can still be cancelled.
    ASSERT_TRUE(started.waitRaised());
    timer.reset();
    EXPECT_TRUE(ended.load());
}

TEST(OneShotTimer, DeletedBeforeItsTimeNeverFires) {
    std::atomic<bool> firedEarly{false};
    auto early = OneShotTimer::create(50ms, [&] { firedEarly = true; });
    early.reset();
    Signal later;
    // The witness is due 150 ms after the deleted timer's time, so a callback that had survived
    // the deletion would have had time to set the flag.
    auto witness = OneShotTimer::create(200ms, [&] { later.raise(); });
    ASSERT_TRUE(later.waitRaised());
    EXPECT_FALSE(firedEarly.load());
}

TEST(OneShotTimer, CallbackMayDeleteItsOwnTimer) {
    Signal done;
    std::unique_ptr<OneShotTimer> timer;
    std::mutex holder;
    // Held until timer has been assigned. With a delay of 0 the callback could otherwise run
    // first, reset a still empty pointer and leave the real timer undeleted.
    std::unique_lock hold(holder);
    timer = OneShotTimer::create(0ms, [&] {
        {
            std::lock_guard lock(holder);
            timer.reset();
        }
        done.raise();
    });
    hold.unlock();
    EXPECT_TRUE(done.waitRaised());
}

TEST(OneShotTimer, ArmAndDeleteCyclesKeepTheThreadCount) {
    // Starts the pool, so that its threads are already in the list taken below.
    auto warmUp = OneShotTimer::create(0ms, [] {});
    warmUp.reset();
    const testsupport::ThreadIds before = testsupport::threadIds();
    ASSERT_GT(before.size(), 1u);
    // The delays cycle through 0, 1 and 2 ms and each timer is deleted at the end of its round, so
    // deletion may come before, during or after the callback.
    for (int i = 0; i < 1000; ++i) {
        auto timer = OneShotTimer::create(std::chrono::milliseconds(i % 3), [] {});
        ASSERT_NE(timer, nullptr);
    }
    // Compares thread ids and not just their number, so a thread that was replaced by a new one
    // shows too.
    EXPECT_EQ(testsupport::threadIds(), before);
}

TEST(CompletionPool, ShutdownAbortsPendingTimersJoinsTheThreadsAndRestartsOnUse) {
    std::atomic<bool> fired{false};
    auto distant = OneShotTimer::create(1h, [&] { fired = true; });
    ASSERT_NE(distant, nullptr);
    const size_t withPool = testsupport::threadIds().size();
    const size_t poolThreads = CompletionPool::threadCount();
    EXPECT_GE(poolThreads, 2u);

    EXPECT_EQ(CompletionPool::shutdown(), 0);
    EXPECT_EQ(CompletionPool::threadCount(), 0u);
    // Only the pool's threads may go: with 5 threads, 4 of them in the pool, 1 must remain.
    EXPECT_TRUE(testsupport::waitForThreadCount(withPool - poolThreads));
    // Deleting a timer must still work after the pool that held it has shut down.
    distant.reset();
    EXPECT_FALSE(fired.load());

    Signal again;
    auto timer = OneShotTimer::create(0ms, [&] { again.raise(); });
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(again.waitRaised());
    EXPECT_GE(CompletionPool::threadCount(), 2u);
}

TEST(CompletionPool, ShutdownIsRefusedOnACompletionThread) {
    Signal done;
    std::atomic<int> result{0};
    auto timer = OneShotTimer::create(0ms, [&] {
        // Shutdown joins the pool's threads and a thread can't join itself, so the call must fail
        // with -1 here and not block.
        result = CompletionPool::shutdown();
        done.raise();
    });
    ASSERT_TRUE(done.waitRaised());
    EXPECT_EQ(result.load(), -1);
}
