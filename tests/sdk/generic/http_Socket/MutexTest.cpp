/*
 * Shows that the mutex is recursive: two locks by one thread need two unlocks, so a second thread
 * stays blocked after the first unlock and gets through after the second.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>

#include "generic/http_Socket/Mutex.h"

using namespace Quor;
using namespace std::chrono_literals;

TEST(Mutex, TheHolderLocksAgainAndEachLockNeedsItsUnlock) {
    Mutex mutex;
    IMutex& lockable = mutex;
    lockable.Lock();
    lockable.Lock();
    lockable.Unlock();
    auto other = std::async(std::launch::async, [&] { std::lock_guard lock(lockable); });
    EXPECT_EQ(other.wait_for(200ms), std::future_status::timeout) << "still held once";
    lockable.Unlock();
    EXPECT_EQ(other.wait_for(60s), std::future_status::ready);
}
