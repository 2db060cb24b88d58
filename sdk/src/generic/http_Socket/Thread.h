#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "Semaphore.h"

namespace Quor {

// A thread object whose operating-system thread is created at construction and waits at a start
// gate; start() lets run() begin. run() polls isStopping() as its stop flag.
//
// Two ways to end: stop() asks run() to return and lets the thread delete its own object (the
// owner must not touch it afterwards); or the owner destroys the object, which asks run() to
// return and joins the thread, so no thread outlives its object.
//
// run() never meets a half-built object as long as start() is called at the end of the
// most-derived constructor or later. A subclass whose run() uses its own fields calls finish()
// first in its destructor, so that run() has returned before those fields go.
class Thread {
public:
    // What a thread that serves another object runs (the worker pool is one).
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void run() = 0;
    };

    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False when the system refused the thread; such an object never runs.
    bool isCreated() const { return created_; }
    // Opens the start gate once; false when the thread was not created or was started already.
    bool start();
    // Asks run() to return; the thread then deletes this object, which must come from new (a
    // thread never started ends without running; when run() has returned already or there is no
    // thread, stop() deletes it at once).
    void stop();

protected:
    virtual void run() = 0;
    bool isStopping() const { return stopping_.load(); }
    // Asks run() to return (a thread never started ends without running) and joins the thread.
    // Safe to call more than once.
    void finish();

private:
    void threadMain();
    void endWithoutRunUnlessStarted();

    Semaphore startGate_{0, 1};
    // Cleared before the gate opens for an ending thread, so that it skips run().
    std::atomic<bool> running_{true};
    std::atomic<bool> started_{false};
    std::atomic<bool> stopping_{false};
    // Decides, once run() has returned, whether the thread deletes the object or its owner does.
    std::mutex endMutex_;
    bool deleteWhenDone_ = false;
    bool finishing_ = false;
    bool ended_ = false;
    bool created_ = false;
    std::thread thread_;
};

} // namespace Quor
