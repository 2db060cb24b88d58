#include "OneShotTimer.h"

#include "CompletionPool.h"

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

// Shared with the pending wait: a cancelled wait still completes on a completion thread, after the timer
// object may already be gone, and deleting must not wait for that.
class OneShotTimer::State final : public CompletionPool::Participant,
                                  public std::enable_shared_from_this<OneShotTimer::State> {
public:
    explicit State(std::function<void()> callback) : callback_(std::move(callback)) {}

    void arm(asio::io_context& context, std::chrono::milliseconds due) {
        // Far-away deadlines (a time-out of years) are cut so that the clock arithmetic cannot overflow.
        constexpr std::chrono::milliseconds longest = std::chrono::hours(24 * 365 * 100);
        std::lock_guard lock(mutex_);
        timer_.emplace(context);
        if (aborted_)
            return;
        timer_->expires_after(std::clamp(due, std::chrono::milliseconds(0), longest));
        timer_->async_wait([self = shared_from_this()](const std::error_code& error) { self->fire(error); });
    }

    void cancelAndWait() {
        std::unique_lock lock(mutex_);
        deleted_ = true;
        if (timer_)
            timer_->cancel();
        if (running_ && runner_ != std::this_thread::get_id())
            ended_.wait(lock, [this] { return !running_; });
        // The cancelled wait keeps the state, not the timer: the timer goes before the state is withdrawn.
        timer_.reset();
    }

    void abortForShutdown() override {
        std::lock_guard lock(mutex_);
        aborted_ = true;
        if (timer_)
            timer_->cancel();
    }

private:
    void fire(const std::error_code& error) {
        {
            std::lock_guard lock(mutex_);
            if (error || deleted_ || aborted_)
                return;
            running_ = true;
            runner_ = std::this_thread::get_id();
        }
        callback_();
        std::lock_guard lock(mutex_);
        running_ = false;
        ended_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    std::optional<asio::steady_timer> timer_;
    std::function<void()> callback_;
    bool deleted_ = false;
    bool aborted_ = false;
    bool running_ = false;
    std::thread::id runner_;
};

std::unique_ptr<OneShotTimer> OneShotTimer::create(std::chrono::milliseconds due,
                                                   std::function<void()> callback) {
    auto state = std::make_shared<State>(std::move(callback));
    asio::io_context* context = CompletionPool::enlist(*state);
    if (context == nullptr)
        return nullptr;
    state->arm(*context, due);
    return std::unique_ptr<OneShotTimer>(new OneShotTimer(std::move(state)));
}

OneShotTimer::OneShotTimer(std::shared_ptr<State> state) : state_(std::move(state)) {}

OneShotTimer::~OneShotTimer() {
    state_->cancelAndWait();
    CompletionPool::withdraw(*state_);
}

} // namespace platform
