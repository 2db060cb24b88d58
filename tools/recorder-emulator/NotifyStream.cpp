/*
 * Runs a long multipart answer on one thread while other threads feed it. push(), end() and drop()
 * change the queue or the finish mark under the mutex and then write to an eventfd; run() sleeps
 * in poll() on that descriptor and the client's socket, and only run() and its helpers write to
 * the exchange. Each round sends a due heartbeat, applies the time limits, sends the queue and
 * waits. Once a finish is set, later parts are refused.
 */
#include "NotifyStream.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

namespace emulator {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds each wait, so that the stopper is looked at again within a second even on a silent
// stream.
constexpr int kLongestWaitMs = 1000;

std::optional<Clock::time_point> deadline(Clock::time_point start, int afterMs) {
    if (afterMs < 0)
        return std::nullopt;
    return start + std::chrono::milliseconds(afterMs);
}

int millisecondsUntil(Clock::time_point when) {
    // A time already past gives 0, with which poll() returns at once.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, kLongestWaitMs));
}

} // namespace

NotifyStream::NotifyStream(std::string clientId, NotifyTiming timing)
    : clientId_(std::move(clientId)), timing_(timing), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

NotifyStream::~NotifyStream() {
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

std::string NotifyStream::heartbeatText() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"7\" uid=\"0\">\n\t<Notify "
           "name=\"19\"/>\n"
           "</Action>\n";
}

bool NotifyStream::push(const std::string& content) {
    {
        std::lock_guard lock(mutex_);
        if (finished_ || finish_ != Finish::None)
            return false;
        queue_.push_back(content);
    }
    // Done outside the lock, so that the woken thread does not run into it.
    wake();
    return true;
}

bool NotifyStream::end() {
    return finish(Finish::End);
}

bool NotifyStream::drop() {
    return finish(Finish::Drop);
}

bool NotifyStream::finish(Finish how) {
    {
        std::lock_guard lock(mutex_);
        if (finished_ || finish_ != Finish::None)
            return false;
        finish_ = how;
    }
    wake();
    return true;
}

void NotifyStream::wake() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

// One read resets the eventfd's counter, however many wakes it added up; left set, it would make
// each poll() return at once.
void NotifyStream::clearWake() {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t read = ::read(wakeFd_, &count, sizeof count);
}

void NotifyStream::run(Exchange& exchange) {
    exchange.closeAfterwards();
    const Clock::time_point start = Clock::now();
    const auto endAt = deadline(start, timing_.endAfterMs);
    const auto dropAt = deadline(start, timing_.dropAfterMs);
    Clock::time_point nextHeartbeat = start;
    bool alive = exchange.respond(HttpResponse::multipartStream(kBoundary));
    while (alive) {
        const Clock::time_point now = Clock::now();
        const bool heartbeatsLeft = timing_.heartbeatLimit < 0 || heartbeats_.load() < timing_.heartbeatLimit;
        if (heartbeatsLeft && now >= nextHeartbeat) {
            if (!sendPart(exchange, heartbeatText()))
                break;
            ++heartbeats_;
            // Counted from now, so a late round is not followed by a burst of heartbeats.
            nextHeartbeat = now + std::chrono::milliseconds(timing_.heartbeatMs);
        }
        // Tested before the drop, and the first finish stays, so the end wins when both limits
        // have passed.
        if (endAt && now >= *endAt)
            end();
        if (dropAt && now >= *dropAt)
            drop();
        if (!flush(exchange))
            break;
        Clock::time_point wakeAt = now + std::chrono::milliseconds(kLongestWaitMs);
        if (heartbeatsLeft)
            wakeAt = std::min(wakeAt, nextHeartbeat);
        for (const auto& limit : {endAt, dropAt})
            if (limit)
                wakeAt = std::min(wakeAt, *limit);
        alive = wait(exchange, millisecondsUntil(wakeAt));
    }
    std::lock_guard lock(mutex_);
    finished_ = true;
}

bool NotifyStream::flush(Exchange& exchange) {
    std::deque<std::string> parts;
    Finish how;
    {
        std::lock_guard lock(mutex_);
        // Taken in one step with the finish mark: parts queued before end() go out ahead of the
        // boundary, and the sending does not hold up push().
        parts.swap(queue_);
        how = finish_;
    }
    for (const std::string& part : parts)
        if (!sendPart(exchange, part))
            return false;
    if (how == Finish::End)
        exchange.send(std::string("--") + kBoundary + "--\r\n");
    return how == Finish::None;
}

bool NotifyStream::sendPart(Exchange& exchange, const std::string& content) {
    return exchange.send(std::string("--") + kBoundary + "\r\nContent-Type: text/xml; charset=utf-8\r\n" +
                         "Content-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content);
}

bool NotifyStream::wait(Exchange& exchange, int timeoutMs) {
    ClientConnection& connection = exchange.connection();
    pollfd waiters[2] = {{connection.fd(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    // An interrupted poll() is no reason to end; the loop goes on while the connection is open.
    if (::poll(waiters, 2, timeoutMs) < 0)
        return connection.isOpen();
    if (waiters[1].revents != 0)
        clearWake();
    if (waiters[0].revents != 0) {
        // Anything the client sends here is ignored; its end or failure ends the stream.
        char discarded[4096];
        long received = connection.receive(discarded, sizeof discarded, 0);
        if (received == 0 || received == -1)
            return false;
    }
    return connection.isOpen() && !exchange.stopper().stopping();
}

} // namespace emulator
