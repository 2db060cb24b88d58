#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>

struct sockaddr_in;

namespace platform {

// A TCP client socket with overlapped send and receive bound to a completion routine, which runs on a
// completion thread (CompletionPool) once per started operation with (error, bytes, operation):
// error 0 or an errno value (ECANCELED when the socket was closed under the operation); a receive that meets
// the peer's orderly close completes with error 0 and 0 bytes. At most one receive and one send are
// outstanding at a time. All members may be called from any thread.
class CompletionSocket {
public:
    using Routine = std::function<void(int error, std::size_t bytes, void* operation)>;

    struct Buffer {
        const void* data;
        std::size_t size;
    };
    static constexpr std::size_t kMaxSendBuffers = 4;

    explicit CompletionSocket(Routine routine);
    // Closes the socket and returns only after every outstanding completion has run. Must not be called from
    // this socket's own completion routine.
    ~CompletionSocket();

    CompletionSocket(const CompletionSocket&) = delete;
    CompletionSocket& operator=(const CompletionSocket&) = delete;

    // Creates the TCP socket: 0, EISCONN when already open, ESHUTDOWN without completion threads, or errno.
    int open();
    // Connects the open socket, waiting at most `timeout`; a close() meanwhile ends the wait with
    // ECANCELED. 0 or an errno value; a failed connect leaves the socket open.
    int connect(const sockaddr_in& address, std::chrono::milliseconds timeout);
    // Closes the handle; outstanding operations then complete with ECANCELED.
    void close();
    bool isOpen() const;

    // Starts a receive into `buffer`; both buffer and operation must stay valid until the completion.
    // 0, EBUSY while a receive is outstanding, EBADF when closed, EINVAL for an empty buffer, or errno.
    int startReceive(void* buffer, std::size_t size, void* operation);
    // Starts sending every byte of the buffers in order; the completion reports the bytes sent.
    // 0, EBUSY while a send is outstanding, EBADF when closed, EINVAL for more than kMaxSendBuffers.
    int startSend(std::span<const Buffer> buffers, void* operation);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
