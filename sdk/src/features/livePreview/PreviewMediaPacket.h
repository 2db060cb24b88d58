#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "HLSPacket.h"
#include "QuorSDK.h"

namespace Quor {

class Service;
struct DeviceInfo;

// What the audio and POS packets of a live stream share: the camera's media list as the first request,
// their own preview connection in the connection group of their media kind, and the resume of a paused
// stream, which starts the cycle again from the list.
class PreviewMediaPacket : public HLSPacket {
public:
    // Seconds a preview group waits at most for its sockets.
    static constexpr int kGroupWaitSeconds = 1;

    ~PreviewMediaPacket() override;

    // For the options that start a stream the list url becomes the camera's media list; the parameter is
    // the stream's KyvPreviewInfo. The list url, for every option.
    const char* buildCommand(int32_t option, void* parameter, intptr_t value) override;

protected:
    // record: the device's connection record; it must outlive the packet.
    PreviewMediaPacket(Service* service, const DeviceInfo& record);

    // Whether buildCommand takes the list url from the request for this option.
    virtual bool setsListUrl(int32_t option) const = 0;

    // Connects on the caller's thread in the connection group of the key, the owning service's class id
    // times 1000 plus keyOffset; without a connection (refused) the packet receives nothing until it is
    // started again.
    void openConnection(int32_t keyOffset);
    // Detaches the packet from its connection (no event reaches it afterwards) and lets the group close it;
    // with wait, returns once the connection is gone.
    void closeConnection(bool wait);
    // Waits until the segment that was arriving when the stream was paused has ended; false after the limit.
    bool waitForPauseComplete(std::chrono::milliseconds limit, std::chrono::milliseconds step);
    // Runs the stream again from the media list: the result of sending the list request.
    int restartFromList();

private:
    const DeviceInfo& record_;
    std::string command_;
};

} // namespace Quor
