/*
 * Checks a semaphore built from a starting count and a maximum: post() answers 0 when it adds a
 * count and -1 when the maximum is reached. Single-threaded tests probe the count with waits of
 * zero or few milliseconds, which take a count if there is one. The others put waiters on threads
 * of their own and watch them through futures.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "generic/http_Socket/Semaphore.h"

using namespace Quor;
using namespace std::chrono_literals;

TEST(Semaphore, ReleasePastTheMaximumFails) {
    Semaphore oneShot(0, 1);
    EXPECT_EQ(oneShot.post(), 0);
    // The count is already 1 of 1. The refused post adds nothing, as just one of the two waits
    // below succeeds.
    EXPECT_EQ(oneShot.post(), -1);
    EXPECT_TRUE(oneShot.waitFor(0ms));
    EXPECT_FALSE(oneShot.waitFor(1ms));
    EXPECT_EQ(oneShot.post(), 0);

    // Starts at 1, so two posts reach the maximum of 3 and the third is refused; exactly three
    // waits then succeed.
    Semaphore counting(1, 3);
    EXPECT_EQ(counting.post(), 0);
    EXPECT_EQ(counting.post(), 0);
    EXPECT_EQ(counting.post(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(counting.waitFor(0ms));
    EXPECT_FALSE(counting.waitFor(0ms));
}

TEST(Semaphore, PostWakesAWaiterOnAnotherThread) {
    Semaphore semaphore(0, 1);
    auto waiter = std::async(std::launch::async, [&] { semaphore.wait(); });
    EXPECT_EQ(semaphore.post(), 0);
    EXPECT_EQ(waiter.wait_for(60s), std::future_status::ready);
    // The woken waiter took the count with it.
    EXPECT_FALSE(semaphore.waitFor(0ms));
}

TEST(Semaphore, TimedWaitsTakeACountThatIsThereAndEndAtTheirDeadline) {
    Semaphore semaphore(1, 4);
    // A deadline long past still takes a count that is there; the next call finds none and fails.
    EXPECT_TRUE(semaphore.waitUntil(std::chrono::steady_clock::time_point::min()));
    EXPECT_FALSE(semaphore.waitUntil(std::chrono::steady_clock::now() - 1s));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(semaphore.waitFor(20ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);

    auto waiter = std::async(std::launch::async,
                             [&] { return semaphore.waitUntil(std::chrono::steady_clock::now() + 60s); });
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(semaphore.post(), 0);
    ASSERT_EQ(waiter.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(waiter.get());
}

TEST(Semaphore, DrainTakesEveryCountAndAWaitWithoutDeadlineEndsAtThePost) {
    Semaphore semaphore(3, 3);
    semaphore.drain();
    EXPECT_FALSE(semaphore.waitFor(0ms));
    auto waiter = std::async(std::launch::async, [&] {
        // The largest time point stands for no deadline, so only the post can end this wait.
        return semaphore.waitUntil(std::chrono::steady_clock::time_point::max());
    });
    EXPECT_EQ(semaphore.post(), 0);
    ASSERT_EQ(waiter.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(waiter.get());
}

// Every count released is taken exactly once, however the posters and the sleeping waiters interleave; a
// lost wake-up leaves a waiter asleep.
TEST(Semaphore, ManyPostersAndWaitersLoseNoHandOver) {
    constexpr int kThreads = 4;
    constexpr int kPostsEach = 5000;
    // A maximum of 8 against 20000 posts makes the posters run into a full semaphore again and
    // again.
    Semaphore semaphore(0, 8);
    std::atomic<int> taken{0};
    std::vector<std::future<void>> waiters;
    for (int i = 0; i < kThreads; ++i)
        waiters.push_back(std::async(std::launch::async, [&] {
            for (int round = 0; round < kPostsEach; ++round) {
                semaphore.wait();
                ++taken;
            }
        }));
    std::vector<std::future<void>> posters;
    for (int i = 0; i < kThreads; ++i)
        posters.push_back(std::async(std::launch::async, [&] {
            // Only an accepted post advances the loop; a refused one yields and is tried again.
            for (int posted = 0; posted < kPostsEach;)
                if (semaphore.post() == 0)
                    ++posted;
                else
                    std::this_thread::yield();
        }));
    for (auto& poster : posters)
        ASSERT_EQ(poster.wait_for(60s), std::future_status::ready);
    bool allWoken = true;
    for (auto& waiter : waiters) {
        // After the first waiter that fails, the short circuit skips the long wait for the others.
        allWoken = allWoken && waiter.wait_for(60s) == std::future_status::ready;
        // A waiter left asleep is freed, so that the failure ends the test.
        while (waiter.wait_for(1ms) != std::future_status::ready)
            semaphore.post();
    }
    EXPECT_TRUE(allWoken);
    // 4 waiters of 5000 rounds take 20000 counts, and none is left over.
    EXPECT_EQ(taken.load(), kThreads * kPostsEach);
    EXPECT_FALSE(semaphore.waitFor(0ms));
}
