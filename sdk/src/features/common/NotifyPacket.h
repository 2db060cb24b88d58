#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "DeviceInfo.h"
#include "OneShotTimer.h"
#include "SimpleAsyncSocket.h"

namespace Quor {

class Device;

// The notify channel of a current-generation recorder: the login whose answer never ends (a multipart
// stream with one part per notification), the register request, the logout, the heartbeat watchdog and
// the report of the channel's loss. There is no reconnection: a lost channel ends the device's login.
class NotifyPacket : public SimpleAsyncSocket::Handler {
public:
    // How long after a heartbeat the next one must have come before the channel counts as lost.
    static constexpr std::chrono::milliseconds kDefaultWatchdogPeriod{100000};

    explicit NotifyPacket(Device& device);
    // Ends the watchdog and the channel; returns once no completion of the channel runs any more.
    ~NotifyPacket() override;
    NotifyPacket(const NotifyPacket&) = delete;
    NotifyPacket& operator=(const NotifyPacket&) = delete;

    // Posts "/Login" on the notify socket and waits up to the device's time-out for the answer's status.
    // 1; 4004001 when the channel is open already; a connect code; 4001000 + status; the failure code;
    // -1 when no status came in time.
    int login(const std::string& cid);
    // Posts "/Quor/Register" and stores the server's time form and the rights in `info`. 1, the request's
    // code, or 4000011 for a malformed reply.
    int getUserRight(DeviceInfo& info);
    // Posts "/Logout" and waits, at most the device's time-out, for the recorder to end the channel.
    void logout();

    int upHandler(int32_t event, void* data, int32_t code) override;

    // The period of every watchdog armed from now on (kDefaultWatchdogPeriod unless changed).
    static void setWatchdogPeriod(std::chrono::milliseconds period);
    static std::chrono::milliseconds watchdogPeriod();

    // The uid of a notification: the decimal number after its first `uid="`; -1 when there is none.
    static int32_t uidOf(std::string_view text);

private:
    // loginState values besides codes that ended a wait.
    static constexpr int32_t kWaiting = -1;
    static constexpr int32_t kLoggedIn = 1;
    static constexpr int32_t kClosed = 0;

    void onHead(int32_t status);
    void onPart(const char* text, int32_t size);
    // The channel is over: `code` ends a wait, or reaches the application once when the login was on.
    void loseChannel(int32_t code);
    void noteHeartbeat();
    // With the watchdog mutex held.
    void armWatchdog(std::chrono::milliseconds due);
    void onWatchdog();
    std::unique_ptr<platform::OneShotTimer> takeWatchdog();
    std::chrono::steady_clock::time_point deadline() const;

    Device& device_;
    // Owned, and deleted by hand: its deletion waits for the channel's last completions, whose handling
    // still reaches it through this pointer.
    SimpleAsyncSocket* const socket_;
    std::mutex mutex_;
    std::condition_variable stateChanged_;
    int32_t loginState_ = 0;

    std::mutex watchdogMutex_;
    std::unique_ptr<platform::OneShotTimer> watchdog_;
    bool closing_ = false;
    std::atomic<bool> watchdogFired_{false};
    // When the channel counts as lost unless another heartbeat comes: steady clock ticks.
    std::atomic<std::chrono::steady_clock::rep> heartbeatDue_{0};
};

} // namespace Quor
