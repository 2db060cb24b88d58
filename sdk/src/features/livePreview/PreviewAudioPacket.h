#pragma once

#include <atomic>
#include <cstdint>

#include "AudioFramePool.h"
#include "PreviewMediaPacket.h"

namespace Quor {

// The audio of a live stream: fetches the camera's "A" segments on a preview connection of its own,
// checks each frame, decodes it to PCM when the stream asks for that, and queues it for the audio callback
// thread. Every audio stream of the process shares the connection groups of one key.
class PreviewAudioPacket final : public PreviewMediaPacket {
public:
    enum : int32_t { kStart = 6, kStop = 7, kAudioOff = 9, kResume = 11 };
    // The connection group key is the service's class id times 1000 plus this.
    static constexpr int32_t kGroupKeyOffset = 20;
    static constexpr auto kPauseWait = std::chrono::milliseconds(2000);
    static constexpr auto kPauseWaitStep = std::chrono::milliseconds(500);

    PreviewAudioPacket(Service* service, const DeviceInfo& record);
    ~PreviewAudioPacket() override;

    // 6 start, 7 stop (returns once the connection is gone), 9 audio off, 11 resume after a pause; 1, or
    // the result of the resume's list request.
    int sendCommand(int32_t option, void* parameter, intptr_t value) override;
    void onMultipartPayLoad(const uint8_t* payload, int length) override;

    AudioFramePool& frames() { return frames_; }
    void setDecoding(bool decoding) { frames_.setDecoding(decoding); }

protected:
    bool setsListUrl(int32_t option) const override;

private:
    int resume();

    AudioFramePool frames_;
    // Whether any part arrived since the packet was made; a resume before that has nothing to resume.
    std::atomic<bool> received_{false};
};

} // namespace Quor
