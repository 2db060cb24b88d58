#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "Ipv4Address.h"
#include "Mutex.h"
#include "StreamSocket.h"

namespace Quor {

// A TCP client socket: connects without blocking, splits arriving bytes into lines in line mode
// or hands them over raw, and queues what the network does not take at once.
class TcpSocket : public StreamSocket {
public:
    static constexpr size_t kReceiveSize = 4096;
    static constexpr size_t kOutputBlockSize = 1024000;

    explicit TcpSocket(SocketHandler& handler);
    ~TcpSocket() override;

    // Starts connecting; true when connected or connecting. A local address other than any
    // (0.0.0.0 port 0) is bound first. Throws Exception when no socket can be created.
    bool Open(const Ipv4Address& remote, const Ipv4Address& local = Ipv4Address());

    // Bytes sent before the connect has completed go out once it has, in order.
    void SendBuf(const char* bytes, size_t n) override;
    void Send(const std::string& text) override;
    // Shuts the sending side down (unless lost or done) and closes the handle.
    int Close() override;

    bool HasQueuedOutput() const override;
    bool ShutdownDone() const override { return shutdownDone_.load(); }
    void ShutdownSending() override;
    // No half-close is to be made or waited for before the socket closes.
    void MarkShutdownDone() { shutdownDone_.store(true); }
    void UpdateInterest() override;

    void OnRead() override;
    void OnWrite() override;
    void OnSocketError() override;
    void OnConnectTimedOut() override;
    void OnHandlerFailure(int error) override;

protected:
    // Arriving bytes outside line mode; no bytes (null, 0) while reading is paused.
    virtual void OnRawBytes(const char* bytes, size_t n);
    virtual void OnSendQueueEmpty() {}
    // Address reuse and keep-alive.
    virtual void SetOptions(int handle);
    // Hands bytes to the line splitter, as if they had just arrived in line mode.
    void SplitLines(const char* bytes, size_t n);
    // Hands the bytes of a read on: to the line splitter in line mode, else to OnRawBytes.
    void HandOverRead(const char* bytes, size_t n);

private:
    struct Block {
        std::vector<char> data;
        size_t readOffset = 0;
    };
    struct SendOutcome {
        bool failed = false;
        int error = 0;
        bool emptied = false;
    };

    void Lose(int reason, int error);
    void Queue(const char* bytes, size_t n);
    SendOutcome SendQueued();
    void UpdateInterestLocked();
    void FinishSend(const SendOutcome& outcome);
    void CompleteConnect();
    void LineTooLong();
    // 1 when the bytes begin with the other half of the CR LF (or LF CR) pair that the previous read ended
    // in, else 0; either way that read's line end is settled.
    size_t SkipLineEndHalf(const char* bytes, size_t n);

    mutable Mutex outputMutex_;
    std::list<Block> output_;
    std::atomic<bool> shutdownDone_{false};
    // The line splitter's state; the handler's thread only.
    std::string line_;
    bool lastWasLineEnd_ = false;
    char lineEndChar_ = 0;
    char receiveBuffer_[kReceiveSize + 1];
};

} // namespace Quor
