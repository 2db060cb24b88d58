/*
 * Checks the life cycle of Thread: starting, ending by itself, being destroyed and stopping. A
 * probe subclass reports each stage through a Trace that the test owns. The tests wait on its
 * promises and then read its flags, so the Trace has to outlive the thread object. stop() deletes
 * the object, so tests that call it use new and never delete.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "generic/http_Socket/Thread.h"

using namespace Quor;
using namespace std::chrono_literals;

namespace {

constexpr auto kPatience = 60s;

struct Trace {
    std::atomic<bool> ran{false};
    std::atomic<bool> leftRun{false};
    std::promise<void> entered;
    std::promise<void> destroyed;
};

// run() records that it ran; with `untilStopped` it polls the stop flag like the SDK's loops.
class ProbeThread : public Thread {
public:
    ProbeThread(Trace& trace, bool untilStopped) : trace_(trace), untilStopped_(untilStopped) {}
    ~ProbeThread() override {
        // Must come first: run() uses the members of this class, so it has to be over before they
        // go. Reporting the destruction comes last.
        finish();
        trace_.destroyed.set_value();
    }

private:
    void run() override {
        trace_.ran = true;
        trace_.entered.set_value();
        while (untilStopped_ && !isStopping())
            std::this_thread::sleep_for(1ms);
        trace_.leftRun = true;
    }

    Trace& trace_;
    const bool untilStopped_;
};

// Takes the promise's future, which is allowed once per promise, so call this at most once for
// each.
bool arrives(std::promise<void>& promise) {
    return promise.get_future().wait_for(kPatience) == std::future_status::ready;
}

} // namespace

TEST(Thread, NeverStartedAndDestroyedNeverRuns) {
    Trace trace;
    {
        ProbeThread thread(trace, false);
        EXPECT_TRUE(thread.isCreated());
    }
    EXPECT_FALSE(trace.ran);
}

TEST(Thread, StartsOnceAndKeepsItsObjectWhenRunEndsByItself) {
    Trace trace;
    auto* thread = new ProbeThread(trace, false);
    EXPECT_TRUE(thread->start());
    EXPECT_FALSE(thread->start());
    ASSERT_TRUE(arrives(trace.entered));
    // The future is taken directly because a zero wait is wanted: run() may have ended, but the
    // object must still be there.
    auto destroyed = trace.destroyed.get_future();
    EXPECT_EQ(destroyed.wait_for(0s), std::future_status::timeout);
    delete thread;
    EXPECT_TRUE(trace.leftRun);
}

TEST(Thread, DestroyingARunningThreadJoinsIt) {
    Trace trace;
    {
        ProbeThread thread(trace, true);
        thread.start();
        ASSERT_TRUE(arrives(trace.entered));
    }
    EXPECT_TRUE(trace.leftRun) << "run() must have returned before the object went";
}

TEST(Thread, StopDeletesItsOwnObject) {
    Trace trace;
    auto* thread = new ProbeThread(trace, true);
    thread->start();
    ASSERT_TRUE(arrives(trace.entered));
    // From here on the object may be gone at any moment, so just the trace is touched.
    thread->stop();
    ASSERT_TRUE(arrives(trace.destroyed));
    EXPECT_TRUE(trace.leftRun);
}

TEST(Thread, StopBeforeStartEndsWithoutRunningAndDeletesItsObject) {
    Trace trace;
    auto* thread = new ProbeThread(trace, true);
    // The thread was never started, yet the object must still be deleted and run() must be
    // skipped.
    thread->stop();
    ASSERT_TRUE(arrives(trace.destroyed));
    EXPECT_FALSE(trace.ran);
}

TEST(Thread, StopAfterRunEndedByItselfDeletesTheObject) {
    Trace trace;
    auto* thread = new ProbeThread(trace, false);
    thread->start();
    ASSERT_TRUE(arrives(trace.entered));
    // leftRun is the last thing run() sets, so stop() comes after the work has ended by itself.
    while (!trace.leftRun)
        std::this_thread::yield();
    thread->stop();
    ASSERT_TRUE(arrives(trace.destroyed));
}
