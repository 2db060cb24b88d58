/*
 * Runs at most one receive and one send at a time on a TCP socket, with completions on the
 * CompletionPool threads. Impl checks the state under mutex_, marks the operation outstanding and
 * hands it to asio; the completion comes back through finish, which calls the routine without
 * holding mutex_. A connect runs on the calling thread instead, and connecting_ holds off
 * transfers and closing meanwhile. open must come first, since it enlists the participant and
 * creates the socket.
 */
#include "CompletionSocket.h"

#include "CompletionPool.h"

#include <asio/ip/tcp.hpp>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace platform {

namespace {

// Completions report errno values, as the callers know them from the plain socket calls.
int errnoOf(const std::error_code& error) {
    if (!error || error == asio::error::eof)
        return 0;
    // On POSIX these values are errno numbers; other categories count differently and become EIO.
    if (error.category() == asio::system_category())
        return error.value();
    return EIO;
}

// Waits for a non-blocking connect in short slices, so that a close from another thread ends the wait.
int waitConnected(int fd, std::chrono::milliseconds timeout, const std::atomic<bool>& cancelled) {
    using namespace std::chrono;
    constexpr milliseconds slice(50);
    // The cap of 24 hours keeps a huge time-out from overflowing the clock arithmetic. A time-out
    // of 120 ms is polled in slices of about 50, 50 and 20 ms.
    const auto deadline = steady_clock::now() + std::min(timeout, duration_cast<milliseconds>(hours(24)));
    for (;;) {
        if (cancelled.load())
            return ECANCELED;
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0)
            return ETIMEDOUT;
        pollfd watched{fd, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min(left, slice).count()));
        if (ready > 0) {
            // Readiness only says that the attempt has ended; SO_ERROR tells how, with 0 for a
            // connection and an errno value for a failure.
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                return errno;
            return error;
        }
        if (ready < 0 && errno != EINTR)
            return errno;
    }
}

// Makes the descriptor non-blocking for the connect and puts its flags back whether it succeeded
// or not. The result is taken from errno before that last fcntl can overwrite it.
int connectNative(int fd, const sockaddr_in& address, std::chrono::milliseconds timeout,
                  const std::atomic<bool>& cancelled) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return errno;
    int result = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        result = errno == EINPROGRESS ? waitConnected(fd, timeout, cancelled) : errno;
    ::fcntl(fd, F_SETFL, flags);
    return result;
}

} // namespace

class CompletionSocket::Impl final : public CompletionPool::Participant {
public:
    explicit Impl(Routine routine) : routine_(std::move(routine)) {}

    ~Impl() {
        {
            std::unique_lock lock(mutex_);
            closeLocked();
            // The wait releases mutex_ so that completions can take it. An operation counts as
            // outstanding until its routine has returned.
            settled_.wait(lock, [this] { return outstanding_ == 0 && !connecting_; });
            socket_.reset();
        }
        // Only now: a shutdown may destroy the io_context as soon as no participant is enlisted.
        CompletionPool::withdraw(*this);
    }

    int open() {
        asio::io_context* context = CompletionPool::enlist(*this);
        if (context == nullptr)
            return ESHUTDOWN;
        // Locked only after enlisting: a pool shutdown holds the pool's mutex while
        // abortForShutdown takes mutex_, so the opposite order could deadlock.
        std::lock_guard lock(mutex_);
        if (!socket_)
            socket_.emplace(*context);
        if (socket_->is_open())
            return EISCONN;
        std::error_code error;
        socket_->open(asio::ip::tcp::v4(), error);
        return errnoOf(error);
    }

    // Waits without mutex_ so that close can still get in. While connecting_ is set, closeLocked
    // only records a request, which keeps the descriptor from being closed and reused under the
    // poll.
    int connect(const sockaddr_in& address, std::chrono::milliseconds timeout) {
        int fd = -1;
        {
            std::lock_guard lock(mutex_);
            if (!socket_ || !socket_->is_open())
                return EBADF;
            if (connecting_ || receiving_ || sending_)
                return EALREADY;
            connecting_ = true;
            closeRequested_ = false;
            fd = socket_->native_handle();
        }
        int result = connectNative(fd, address, timeout, closeRequested_);
        std::lock_guard lock(mutex_);
        connecting_ = false;
        // Also catches a close that came after the wait's last check; even a connection that
        // succeeded is then given up.
        if (closeRequested_) {
            closeLocked();
            result = ECANCELED;
        }
        settled_.notify_all();
        return result;
    }

    void close() {
        std::lock_guard lock(mutex_);
        closeLocked();
    }

    bool isOpen() const {
        std::lock_guard lock(mutex_);
        return socket_ && socket_->is_open();
    }

    int startReceive(void* buffer, std::size_t size, void* operation) {
        if (size == 0)
            return EINVAL;
        std::lock_guard lock(mutex_);
        if (int refused = refusal(receiving_))
            return refused;
        receiving_ = true;
        ++outstanding_;
        // asio never runs the handler inside the initiating call, so starting it under mutex_
        // cannot deadlock with finish.
        socket_->async_read_some(asio::buffer(buffer, size),
                                 [this, operation](const std::error_code& error, std::size_t bytes) {
                                     finish(receiving_, errnoOf(error), bytes, operation);
                                 });
        return 0;
    }

    // Copies the buffer descriptions, not the bytes: the bytes must stay valid until the
    // completion, while the span itself may go at once.
    int startSend(std::span<const Buffer> buffers, void* operation) {
        if (buffers.size() > kMaxSendBuffers)
            return EINVAL;
        std::lock_guard lock(mutex_);
        if (int refused = refusal(sending_))
            return refused;
        sending_ = true;
        ++outstanding_;
        send_ = SendState{};
        std::copy(buffers.begin(), buffers.end(), send_.buffers.begin());
        send_.count = buffers.size();
        for (const auto& buffer : buffers)
            send_.total += buffer.size;
        send_.operation = operation;
        sendRestLocked();
        return 0;
    }

    void abortForShutdown() override { close(); }

private:
    struct SendState {
        std::array<Buffer, kMaxSendBuffers> buffers{};
        std::size_t count = 0;
        std::size_t total = 0;
        std::size_t sent = 0;
        void* operation = nullptr;
        std::array<asio::const_buffer, kMaxSendBuffers> rest{};
        std::size_t restCount = 0;
    };

    int refusal(bool outstanding) const {
        if (!socket_ || !socket_->is_open() || connecting_)
            return EBADF;
        return outstanding ? EBUSY : 0;
    }

    void closeLocked() {
        // The connecting thread owns the handle until its wait ends; it closes when it sees the request.
        if (connecting_) {
            closeRequested_ = true;
            return;
        }
        if (socket_ && socket_->is_open()) {
            std::error_code ignored;
            socket_->close(ignored);
        }
    }

    // Sends what is left; the socket is only touched under the mutex, never by a composed operation
    // running unlocked on a completion thread.
    void sendRestLocked() {
        // Rebuilds the list from the number of bytes already sent. With buffers of 10, 20 and 5
        // bytes and 14 sent, the first is passed over and leaves skip at 4, the second gives its
        // last 16 bytes and the third goes whole. Empty buffers drop out.
        send_.restCount = 0;
        std::size_t skip = send_.sent;
        for (std::size_t i = 0; i < send_.count; ++i) {
            const Buffer& buffer = send_.buffers[i];
            if (skip >= buffer.size) {
                skip -= buffer.size;
                continue;
            }
            send_.rest[send_.restCount++] =
                asio::buffer(static_cast<const char*>(buffer.data) + skip, buffer.size - skip);
            skip = 0;
        }
        // The operation keeps a view of the pieces, so they live in send_ until it completes.
        socket_->async_write_some(
            std::span<const asio::const_buffer>(send_.rest.data(), send_.restCount),
            [this](const std::error_code& error, std::size_t bytes) { onSent(error, bytes); });
    }

    // One write may take only part of the bytes, so the rest is started again until total is
    // reached. sending_ and outstanding_ stay as they are meanwhile, which keeps the whole send
    // one operation.
    void onSent(const std::error_code& error, std::size_t bytes) {
        std::unique_lock lock(mutex_);
        send_.sent += bytes;
        int result = errnoOf(error);
        if (result == 0 && send_.sent < send_.total) {
            // A close that came after the partial write had completed found nothing to abort, so
            // the cancellation is reported here.
            if (socket_->is_open()) {
                sendRestLocked();
                return;
            }
            result = ECANCELED;
        }
        const std::size_t sent = send_.sent;
        void* operation = send_.operation;
        lock.unlock();
        finish(sending_, result, sent, operation);
    }

    // The flag is cleared before the routine runs, so the routine may start the next operation of
    // the same kind. The count falls only after it returns: a receive that starts another goes
    // from 1 to 2 and back to 1, and the destructor keeps waiting.
    void finish(bool& outstandingFlag, int error, std::size_t bytes, void* operation) {
        {
            std::lock_guard lock(mutex_);
            outstandingFlag = false;
        }
        routine_(error, bytes, operation);
        std::lock_guard lock(mutex_);
        if (--outstanding_ == 0)
            settled_.notify_all();
    }

    const Routine routine_;
    mutable std::mutex mutex_;
    std::condition_variable settled_;
    std::optional<asio::ip::tcp::socket> socket_;
    int outstanding_ = 0;
    bool receiving_ = false;
    bool sending_ = false;
    bool connecting_ = false;
    // Atomic because the connect wait reads it without mutex_.
    std::atomic<bool> closeRequested_{false};
    SendState send_;
};

CompletionSocket::CompletionSocket(Routine routine) : impl_(std::make_unique<Impl>(std::move(routine))) {}

CompletionSocket::~CompletionSocket() = default;

int CompletionSocket::open() {
    return impl_->open();
}

int CompletionSocket::connect(const sockaddr_in& address, std::chrono::milliseconds timeout) {
    return impl_->connect(address, timeout);
}

void CompletionSocket::close() {
    impl_->close();
}

bool CompletionSocket::isOpen() const {
    return impl_->isOpen();
}

int CompletionSocket::startReceive(void* buffer, std::size_t size, void* operation) {
    return impl_->startReceive(buffer, size, operation);
}

int CompletionSocket::startSend(std::span<const Buffer> buffers, void* operation) {
    return impl_->startSend(buffers, operation);
}

} // namespace platform
