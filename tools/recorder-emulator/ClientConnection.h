#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "EmulatorOptions.h"
#include "Stopper.h"

namespace emulator {

// One accepted TCP connection. Sends go through the faults of the answer being written
// (cut after a byte budget, slow pieces); the handle is closed when the object goes.
class ClientConnection {
public:
    ClientConnection(int fd, Stopper& stopper);
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    int fd() const { return fd_; }
    // Unique among the connections of the run, unlike the handle.
    uint64_t serial() const { return serial_; }
    bool isOpen() const { return open_.load(); }

    // Sets the faults of the next answer's bytes.
    void beginAnswer(const PathFaults& faults);
    // Sends everything, or false when the connection failed, was cut by a fault or is shut.
    bool send(const std::string& bytes);
    // Reads what is there, waiting up to the given time: the count, 0 when the peer closed,
    // -1 on failure or shutdown, -2 when nothing arrived in time.
    long receive(char* buffer, std::size_t size, int waitMs);
    // Ends the connection at once; safe from any thread.
    void shutdown();
    // Bytes received but not yet read as a request: a handler that reads a request's endless body itself
    // starts with these.
    std::string& unread() { return unread_; }

private:
    bool sendPiece(const char* data, std::size_t size);

    const int fd_;
    const uint64_t serial_;
    Stopper& stopper_;
    std::atomic<bool> open_{true};
    std::optional<std::size_t> budget_;
    std::optional<SlowSend> slow_;
    std::string unread_;
};

} // namespace emulator
