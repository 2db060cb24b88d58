#pragma once

#include "DeviceState.h"
#include "MediaRoutes.h"
#include "NotifyStreamRegistry.h"
#include "RecordingRoutes.h"
#include "RequestRecorder.h"
#include "RouteTable.h"

namespace emulator {

// Paths by which a test steers the emulator: push notifications, end or drop the notify
// streams, read counters. They are not part of the recorder and are never recorded.
class ControlRoutes {
public:
    ControlRoutes(NotifyStreamRegistry& streams, const DeviceState& state, const RequestRecorder& recorder,
                  MediaRoutes& media, RecordingRoutes& recording)
        : streams_(streams), state_(state), recorder_(recorder), media_(media), recording_(recording) {}

    void install(RouteTable& routes);

private:
    void notify(Exchange& exchange);
    void endNotify(Exchange& exchange);
    void dropNotify(Exchange& exchange);
    void state(Exchange& exchange);
    void motion(Exchange& exchange);
    void livePause(Exchange& exchange);
    void videoLoss(Exchange& exchange);
    void gopHold(Exchange& exchange);
    void gopRelease(Exchange& exchange);

    NotifyStreamRegistry& streams_;
    const DeviceState& state_;
    const RequestRecorder& recorder_;
    MediaRoutes& media_;
    RecordingRoutes& recording_;
};

} // namespace emulator
