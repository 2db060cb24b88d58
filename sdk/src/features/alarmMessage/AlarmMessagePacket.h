#pragma once

#include <cstdint>
#include <mutex>

#include "Packet.h"
#include "QuorSDK.h"
#include "XmlMessageWriter.h"
#include "features/alarmMessage/AlarmMessageSearch.h"

namespace Quor {

class Service;

// The exchanges of an alarm-message service with "/Quor/AlarmMessageService": alarm notifications on and
// off, the reset of the alarm status, the paged alarm-message search, and the notifications addressed to
// the service. One mutex serialises every exchange, held across the HTTP request; search events are posted
// with it held. Alarm status events are posted without it.
class AlarmMessagePacket : public Packet {
public:
    explicit AlarmMessagePacket(Service& service);
    // Ends a running search with 4040006.
    ~AlarmMessagePacket() override;

    // 1 or the POST's code.
    int enableAlarmMessage(bool on);
    int resetAlarmMessageStatus();
    int startAlarmMessageSearch(const KyvAlarmMessageSearchInfo* info) { return search_.start(info); }
    int stopAlarmMessageSearch() { return search_.stop(); }
    // A notification routed to the service (4000015 with its text, or 4000017 with the channel's code).
    void onNotify(int32_t event, const char* text, int32_t size);

    // Packet: the enable (option 1, `value` on or off) and reset (option 0) documents; null for others.
    const char* buildCommand(int32_t option, void* parameter, intptr_t value) override;
    int sendCommand(int32_t option, void* parameter, intptr_t value) override;

private:
    enum : int32_t { kResetCommand = 0, kEnableCommand = 1 };

    void postAlarmStatus(XmlMessageReader& reader);

    Service& service_;
    std::mutex mutex_;
    XmlMessageWriter writer_;
    AlarmMessageSearch search_;
};

} // namespace Quor
