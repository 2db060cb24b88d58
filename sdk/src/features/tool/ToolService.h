#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "QuorSDK.h"
#include "Service.h"
#include "SimpleSocket.h"

namespace Quor {

class HttpConnection;
class SettingPacket;
class ToolPacket;
class ToolTwoWayAudioPacket;

// The recorder's file transfers and two-way audio (service type 10): control options 2, 81 to 83 and 153 to
// 159; getInfo and setInfo hold the settings conversation on "/Quor/ToolService" with Action 15. Calls are
// serialised, and a call that finds the service busy or closed returns 0.
class ToolService : public Service {
public:
    static constexpr int32_t kSettingAction = KYV_SETTING_CATEGORY_ACTION;
    // Media connection groups of the transfers and of the two-way read stream.
    static constexpr int32_t kTransferGroupKey = 10001;
    static constexpr int32_t kTwoWayGroupKey = 10002;

    enum Status : int32_t { kIdle = 0, kBusy = 1, kClosing = 2 };

    ToolService(KyvMessageHandler messageHandler, Device* device);
    ~ToolService() override;

    static std::unique_ptr<Service> create(KyvMessageHandler messageHandler, Device* device);

    // Events of the tool packet: 4000017 also goes to the device; every event goes to the service's handler.
    int upHandler(int32_t event, void* data, int32_t size) override;
    int openService() override;
    // Closed at once when idle, else as soon as the running call is over.
    int closeService() override;
    int control(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    int getInfo(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    int setInfo(int32_t option, intptr_t parameter1, intptr_t parameter2) override;
    // Upload progress reported by the recorder.
    void onNotify(int32_t event, const char* data, int32_t size) override;

private:
    template <typename Body> int guarded(Body body);
    int controlBody(int32_t option, intptr_t parameter1, intptr_t parameter2);
    int getInfoBody(int32_t option, intptr_t parameter1);
    int setInfoBody(int32_t option, intptr_t parameter1);
    bool ensureSettingPacket();

    int prepare();
    HttpConnection* createConnection(int32_t groupKey);
    void linkTransfer(const char* mode);
    void releaseToolConnection();
    void destroyToolPacket();
    int download(intptr_t target, intptr_t request);
    int upload(int32_t option, intptr_t target, intptr_t kind);
    int waitForUploadAnswer();
    int cancel();
    int closeForUnknownOption();
    int fetchRegionImage(int32_t kind, intptr_t parameter1, intptr_t parameter2);

    int startTwoWay(intptr_t streamNumber, intptr_t userData);
    int stopTwoWay();
    int sendTwoWay(intptr_t audio);

    std::mutex toolMutex_;
    // Orders the status changes of a call against a close from another thread.
    std::mutex statusMutex_;
    // The tool packet is shared with a notification being handled, so that it outlives a cancel meanwhile.
    std::mutex packetMutex_;
    std::shared_ptr<ToolPacket> toolPacket_;
    std::unique_ptr<ToolTwoWayAudioPacket> twoWayPacket_;
    std::unique_ptr<SettingPacket> settingPacket_;
    HttpConnection* toolConnection_ = nullptr;
    HttpConnection* twoWayConnection_ = nullptr;
    SimpleSocket twoWaySocket_;
    KyvTwoWayAudioCallback twoWayCallback_ = nullptr;
};

} // namespace Quor
