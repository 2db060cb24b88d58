/*
 * Drives the thread pool with probe items that count their runs and their destructions, so a test
 * can tell an item that ran from one that was dropped unrun. To catch the pool in the middle of an
 * item, a test queues a blocking action, waits until a worker has entered it, calls the pool, and
 * only then releases the action. Calls that have to wait run in std::async, which lets the test
 * see them still waiting before the release. The last test goes through kyvInitialize and
 * kyvRelease and the shared pool instance instead of a local pool.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "QuorSDK.h"
#include "ThreadPool.h"

using namespace Quor;
using namespace std::chrono_literals;

namespace {

// Far beyond any honest wait, so a loaded machine never trips it.
constexpr auto kPatience = 60s;
// Long enough for a wrong early return to show; a correct one never returns in it.
constexpr auto kMustStillWait = 200ms;

// Two distinct addresses serve as device identities for comparing owners. They point at ints, so
// nothing may dereference them as a Device, and index must be 0 or 1.
Device* fakeDevice(int index) {
    static int markers[2];
    return static_cast<Device*>(static_cast<void*>(&markers[index]));
}

// Both counts are atomic because worker threads raise them while the test's thread reads them.
struct Counts {
    std::atomic<int> ran{0};
    std::atomic<int> destroyed{0};
};

class ProbeWork : public ThreadPool::Work {
public:
    ProbeWork(Counts& counts, Device* owner = nullptr, std::function<void()> action = {})
        : counts_(counts), owner_(owner), action_(std::move(action)) {}
    ~ProbeWork() override { ++counts_.destroyed; }
    void doWork() override {
        if (action_)
            action_();
        // Counted only after the action has returned. A test woken by a promise that the action
        // sets must therefore stop the pool before it relies on this count.
        ++counts_.ran;
    }
    Device* owner() const override { return owner_; }

private:
    // Held by reference and written by the destructor, so the counts are still needed when a
    // queued item is dropped without running.
    Counts& counts_;
    Device* owner_;
    std::function<void()> action_;
};

// An item that holds its worker until released.
struct Blocker {
    std::promise<void> entered;
    std::promise<void> release;
    // Initialised from release, which works only because release is declared above it.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> left{false};

    // The action captures this, so the blocker has to outlive the item's run. It can run once: a
    // second set_value on entered would throw.
    std::function<void()> action() {
        return [this] {
            entered.set_value();
            released.wait();
            left = true;
        };
    }
    // May be called once per blocker, since a promise gives out its future only once. A failed
    // ASSERT_EQ leaves just this helper, not the calling test.
    void waitUntilEntered() {
        ASSERT_EQ(entered.get_future().wait_for(kPatience), std::future_status::ready);
    }
};

} // namespace

// Worker counts 0 and 9 are refused with 1004, while 1 and 8 are accepted. Starting a running pool
// and stopping a stopped one both answer 0, and a stopped pool can be started again.
TEST(ThreadPool, StartAndStopResults) {
    ThreadPool pool;
    EXPECT_EQ(pool.startWork(9), 1004);
    EXPECT_EQ(pool.startWork(0), 1004);
    EXPECT_EQ(pool.stopWork(), 0) << "a refused start must not leave a worker";
    EXPECT_EQ(pool.startWork(1), 1);
    EXPECT_EQ(pool.startWork(1), 0);
    EXPECT_EQ(pool.stopWork(), 1);
    EXPECT_EQ(pool.stopWork(), 0);
    EXPECT_EQ(pool.startWork(8), 1);
    EXPECT_EQ(pool.stopWork(), 1);
}

TEST(ThreadPool, OneWorkerRunsItemsInQueueOrderOffTheCallersThread) {
    ThreadPool pool;
    Counts counts;
    std::mutex orderMutex;
    std::vector<int> order;
    std::promise<std::thread::id> lastRanOn;
    constexpr int kItems = 100;
    for (int i = 0; i < kItems; ++i) {
        // All items are queued before the pool starts, so the order checked is that of the queue
        // and not of a race between adding and running.
        pool.addWork(std::make_unique<ProbeWork>(counts, nullptr, [&, i] {
            std::lock_guard lock(orderMutex);
            order.push_back(i);
            if (i == kItems - 1)
                lastRanOn.set_value(std::this_thread::get_id());
        }));
    }
    ASSERT_EQ(pool.startWork(1), 1);
    auto ranOn = lastRanOn.get_future();
    ASSERT_EQ(ranOn.wait_for(kPatience), std::future_status::ready);
    EXPECT_NE(ranOn.get(), std::this_thread::get_id());
    // The promise is set inside the last item, before that item is counted as destroyed. Stopping
    // waits for it to finish, so the checks below see all 100 items gone.
    EXPECT_EQ(pool.stopWork(), 1);

    std::vector<int> expected(kItems);
    for (int i = 0; i < kItems; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(counts.destroyed, kItems);
}

TEST(ThreadPool, StopWaitsForTheItemInHandAndQueuedItemsNeverRun) {
    Counts inHand;
    Counts queued;
    Blocker blocker;
    {
        ThreadPool pool;
        ASSERT_EQ(pool.startWork(1), 1);
        pool.addWork(std::make_unique<ProbeWork>(inHand, nullptr, blocker.action()));
        blocker.waitUntilEntered();
        // The only worker is held by the blocker, so these two items cannot leave the queue.
        pool.addWork(std::make_unique<ProbeWork>(queued));
        pool.addWork(std::make_unique<ProbeWork>(queued));

        auto stopped = std::async(std::launch::async, [&] { return pool.stopWork(); });
        EXPECT_EQ(stopped.wait_for(kMustStillWait), std::future_status::timeout);
        blocker.release.set_value();
        ASSERT_EQ(stopped.wait_for(kPatience), std::future_status::ready);
        EXPECT_EQ(stopped.get(), 1);
        EXPECT_TRUE(blocker.left);
        EXPECT_EQ(inHand.ran, 1);
        EXPECT_EQ(inHand.destroyed, 1);
        EXPECT_EQ(queued.destroyed, 0) << "queued items stay until the pool goes";
    }
    EXPECT_EQ(queued.ran, 0);
    EXPECT_EQ(queued.destroyed, 2);
}

TEST(ThreadPool, RemovedDeviceItemsAreDestroyedAndNeverRun) {
    ThreadPool pool;
    Counts blockerCounts;
    Counts removed;
    Counts kept;
    Blocker blocker;
    ASSERT_EQ(pool.startWork(1), 1);
    pool.addWork(std::make_unique<ProbeWork>(blockerCounts, nullptr, blocker.action()));
    blocker.waitUntilEntered();
    for (int i = 0; i < 3; ++i) {
        pool.addWork(std::make_unique<ProbeWork>(removed, fakeDevice(0)));
        pool.addWork(std::make_unique<ProbeWork>(kept, fakeDevice(1)));
    }
    std::promise<void> lastKeptRan;
    pool.addWork(std::make_unique<ProbeWork>(kept, fakeDevice(1), [&] { lastKeptRan.set_value(); }));

    // The worker is still held, so the three items counted next can only have been destroyed by
    // this call, before it returned.
    pool.removeWorkOf(fakeDevice(0));
    EXPECT_EQ(removed.destroyed, 3);
    blocker.release.set_value();
    ASSERT_EQ(lastKeptRan.get_future().wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(pool.stopWork(), 1);
    EXPECT_EQ(removed.ran, 0);
    // Three items from the loop plus the one that sets the promise.
    EXPECT_EQ(kept.ran, 4);
}

TEST(ThreadPool, RemovalWaitsForTheDevicesRunningItem) {
    ThreadPool pool;
    Counts counts;
    Blocker blocker;
    ASSERT_EQ(pool.startWork(2), 1);
    pool.addWork(std::make_unique<ProbeWork>(counts, fakeDevice(0), blocker.action()));
    blocker.waitUntilEntered();

    // Another device's items keep flowing meanwhile on the second worker.
    std::promise<void> otherRan;
    pool.addWork(std::make_unique<ProbeWork>(counts, fakeDevice(1), [&] { otherRan.set_value(); }));
    ASSERT_EQ(otherRan.get_future().wait_for(kPatience), std::future_status::ready);
    // Returns although the other device's item is still held. It also waits for the item that set
    // otherRan to be finished, which brings destroyed to 1 before the second removal starts.
    pool.removeWorkOf(fakeDevice(1));

    auto removal = std::async(std::launch::async, [&] {
        pool.removeWorkOf(fakeDevice(0));
        return counts.destroyed.load();
    });
    EXPECT_EQ(removal.wait_for(kMustStillWait), std::future_status::timeout);
    blocker.release.set_value();
    ASSERT_EQ(removal.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(removal.get(), 2) << "the running item was finished and destroyed before the removal returned";
}

// Removal waits for a running item of the device, so a call from inside that very item would wait
// for itself forever unless the pool leaves the calling item out.
TEST(ThreadPool, AnItemMayRemoveItsOwnDevicesWork) {
    ThreadPool pool;
    Counts counts;
    std::promise<void> done;
    ASSERT_EQ(pool.startWork(1), 1);
    pool.addWork(std::make_unique<ProbeWork>(counts, fakeDevice(0), [&] {
        pool.removeWorkOf(fakeDevice(0));
        done.set_value();
    }));
    ASSERT_EQ(done.get_future().wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(pool.stopWork(), 1);
}

TEST(ThreadPoolLifecycle, InitializeStartsOneWorkerAndReleaseDropsQueuedItems) {
    ASSERT_EQ(kyvInitialize(), 1);
    EXPECT_EQ(kyvInitialize(), 0) << "a second initialisation is refused by the running pool";

    Counts inHand;
    Counts queued;
    Blocker blocker;
    ThreadPool::instance().addWork(std::make_unique<ProbeWork>(inHand, nullptr, blocker.action()));
    blocker.waitUntilEntered();
    ThreadPool::instance().addWork(std::make_unique<ProbeWork>(queued));

    auto released = std::async(std::launch::async, [] { return kyvRelease(); });
    EXPECT_EQ(released.wait_for(kMustStillWait), std::future_status::timeout);
    blocker.release.set_value();
    ASSERT_EQ(released.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(released.get(), 1);
    EXPECT_EQ(inHand.ran, 1);
    EXPECT_EQ(queued.ran, 0);
    EXPECT_EQ(queued.destroyed, 1);
    // Releasing again, with no initialisation in between, still answers 1.
    EXPECT_EQ(kyvRelease(), 1);
}
