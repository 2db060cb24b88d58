#pragma once

#include <cstdint>

#include "PosFramePool.h"
#include "PreviewMediaPacket.h"

namespace Quor {

// The POS text of a live stream: fetches the camera's "P" segments on a preview connection of its own and
// passes each frame on to the POS callback thread as it came. Every POS stream of the process shares the
// connection groups of one key.
class PreviewPosPacket final : public PreviewMediaPacket {
public:
    enum : int32_t { kStart = 6, kStop = 7, kResume = 12 };
    // The connection group key is the service's class id times 1000 plus this.
    static constexpr int32_t kGroupKeyOffset = 30;

    PreviewPosPacket(Service* service, const DeviceInfo& record);
    ~PreviewPosPacket() override;

    // 6 start, 7 stop (returns once the connection is gone), 12 resume after a pause; 1, or the result of
    // the resume's list request.
    int sendCommand(int32_t option, void* parameter, intptr_t value) override;
    void onMultipartPayLoad(const uint8_t* payload, int length) override;

    PosFramePool& frames() { return frames_; }

protected:
    bool setsListUrl(int32_t option) const override;

private:
    int resume();

    PosFramePool frames_;
};

} // namespace Quor
