#include "CompletionPool.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

thread_local bool onCompletionThread = false;

unsigned poolSize() {
    return std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
}

class PoolState {
public:
    asio::io_context* enlist(CompletionPool::Participant& participant) {
        std::lock_guard lock(mutex_);
        if (stopping_ || finished_ || !startThreads())
            return nullptr;
        participants_.insert(&participant);
        return &*context_;
    }

    void withdraw(CompletionPool::Participant& participant) {
        std::lock_guard lock(mutex_);
        participants_.erase(&participant);
    }

    int shutdown(bool final) {
        if (onCompletionThread)
            return -1;
        std::lock_guard serial(shutdownMutex_);
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            finished_ = finished_ || final;
            for (auto* participant : participants_)
                participant->abortForShutdown();
            workGuard_.reset();
            threads.swap(threads_);
        }
        // Participants may still withdraw or fail to enlist while their completions drain.
        for (auto& thread : threads)
            thread.join();
        std::lock_guard lock(mutex_);
        // With no participant left nothing refers to the context: destroying it closes the descriptors of its
        // reactor (epoll, eventfd, timerfd), and the next enlist makes a new one. At process end it stays.
        if (participants_.empty() && !final)
            context_.reset();
        else if (context_)
            context_->restart();
        stopping_ = false;
        return 0;
    }

    std::size_t threadCount() {
        std::lock_guard lock(mutex_);
        return threads_.size();
    }

private:
    bool startThreads() {
        if (!threads_.empty())
            return true;
        if (!context_)
            context_.emplace();
        workGuard_.emplace(context_->get_executor());
        try {
            for (unsigned i = 0; i < poolSize(); ++i)
                threads_.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            if (!threads_.empty())
                return true;
            workGuard_.reset();
            return false;
        }
        return true;
    }

    void run() {
        onCompletionThread = true;
        context_->run();
    }

    std::mutex shutdownMutex_;
    std::mutex mutex_;
    // Made by the first enlist after a shutdown that left no participant.
    std::optional<asio::io_context> context_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> workGuard_;
    std::vector<std::thread> threads_;
    std::set<CompletionPool::Participant*> participants_;
    bool stopping_ = false;
    bool finished_ = false;
};

// Never destroyed: sockets and timers that other static objects still hold refer to its io_context.
PoolState& poolState() {
    static PoolState* state = new PoolState;
    return *state;
}

// Joins the threads when the process ends or the library is unloaded.
struct FinalShutdown {
    ~FinalShutdown() { poolState().shutdown(true); }
} finalShutdown;

} // namespace

asio::io_context* CompletionPool::enlist(Participant& participant) {
    return poolState().enlist(participant);
}

void CompletionPool::withdraw(Participant& participant) {
    poolState().withdraw(participant);
}

int CompletionPool::shutdown() {
    return poolState().shutdown(false);
}

std::size_t CompletionPool::threadCount() {
    return poolState().threadCount();
}

bool CompletionPool::isCompletionThread() {
    return onCompletionThread;
}

} // namespace platform
