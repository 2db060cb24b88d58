#pragma once

#include <cstdint>
#include <vector>

#include "QuorSDK.h"

class IfOutputVideoClipDialog;

namespace exporttest {

// Hands an engine packages as the SDK's playback callback does: grey YUY2 pictures, G.711-decoded-like
// 16-bit 8000 Hz mono audio and the end of the stream, each valid only during the call. Seconds count from
// the period's start.
class ClipPackages {
public:
    ClipPackages(IfOutputVideoClipDialog& engine, uint32_t periodStart) : engine_(engine), start_(periodStart) {}

    void picture(uint32_t type, uint32_t second, int width, int height);
    void key(uint32_t second, int width, int height) { picture(KYV_FRAME_TYPE_KEY, second, width, height); }
    void predicted(uint32_t second, int width, int height) { picture(KYV_FRAME_TYPE_PREDICTED, second, width, height); }
    // 40 ms of samples.
    void audio(uint32_t second);
    void end(uint32_t second);
    // `perSecond` key frames in each second from `first` up to (not with) `last`.
    void keySeconds(uint32_t first, uint32_t last, int perSecond, int width, int height);

private:
    void send(KyvFrameData header, std::vector<uint8_t>& payload);

    IfOutputVideoClipDialog& engine_;
    uint32_t start_;
};

} // namespace exporttest
