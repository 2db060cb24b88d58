#include "Thread.h"

#include <system_error>

namespace Quor {

Thread::Thread() {
    try {
        thread_ = std::thread(&Thread::threadMain, this);
        created_ = true;
    } catch (const std::system_error&) {
        // No thread: the object stays inert, start() reports it and stop() deletes it at once.
        ended_ = true;
    }
}

Thread::~Thread() { finish(); }

bool Thread::start() {
    if (!created_ || started_.exchange(true))
        return false;
    startGate_.post();
    return true;
}

void Thread::stop() {
    std::unique_lock lock(endMutex_);
    deleteWhenDone_ = true;
    // run() returned on its own before: nobody else is left to delete the object.
    if (ended_) {
        lock.unlock();
        delete this;
        return;
    }
    stopping_.store(true);
    endWithoutRunUnlessStarted();
    // Once the lock is released the thread may delete this object at any moment.
}

void Thread::finish() {
    {
        std::lock_guard lock(endMutex_);
        finishing_ = true;
    }
    stopping_.store(true);
    endWithoutRunUnlessStarted();
    if (!thread_.joinable())
        return;
    // The thread is deleting its own object: it touches nothing of it after this.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void Thread::endWithoutRunUnlessStarted() {
    if (started_.exchange(true))
        return;
    running_.store(false);
    startGate_.post();
}

void Thread::threadMain() {
    startGate_.wait();
    if (running_.load())
        run();
    running_.store(false);
    bool deleteSelf;
    {
        std::lock_guard lock(endMutex_);
        ended_ = true;
        deleteSelf = deleteWhenDone_ && !finishing_;
    }
    if (deleteSelf)
        delete this;
}

} // namespace Quor
