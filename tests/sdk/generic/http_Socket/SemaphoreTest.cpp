#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "generic/http_Socket/Semaphore.h"

using namespace Quor;
using namespace std::chrono_literals;

TEST(Semaphore, ReleasePastTheMaximumFails) {
    Semaphore oneShot(0, 1);
    EXPECT_EQ(oneShot.post(), 0);
    EXPECT_EQ(oneShot.post(), -1);
    EXPECT_TRUE(oneShot.waitFor(0ms));
    EXPECT_FALSE(oneShot.waitFor(1ms));
    EXPECT_EQ(oneShot.post(), 0);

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
    EXPECT_FALSE(semaphore.waitFor(0ms));
}
