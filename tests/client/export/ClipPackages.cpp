/*
 * Builds SDK frame packages and hands them straight to the engine's receiveFrame on the calling
 * thread. The picture, audio and end calls fill a header, and send adds the payload, which lives
 * only until the call returns.
 */
#include "ClipPackages.h"

#include "export/IfOutputVideoClipDialog.h"

namespace exporttest {

namespace {

// 320 samples of two bytes, 40 ms at 8000 Hz.
constexpr int kAudioBytes = 640;

} // namespace

void ClipPackages::send(KyvFrameData header, std::vector<uint8_t>& payload) {
    KyvFramePackageHeader package{};
    header.dataSize = static_cast<uint32_t>(payload.size());
    header.data = payload.empty() ? nullptr : payload.data();
    package.header = header;
    void* userData = &engine_;
    IfOutputVideoClipDialog::receiveFrame(nullptr, userData, &package);
}

void ClipPackages::picture(uint32_t type, uint32_t second, int width, int height) {
    KyvFrameData header{};
    header.frameType = type;
    header.width = static_cast<uint16_t>(width);
    header.height = static_cast<uint16_t>(height);
    header.time = KyvTime{KYV_TIME_LINUX, start_ + second, 0};
    // 128 in both brightness and colour bytes is mid grey; 352 x 240 takes 168960 bytes.
    std::vector<uint8_t> yuy2(size_t(width) * height * 2, 128);
    send(header, yuy2);
}

void ClipPackages::audio(uint32_t second) {
    KyvFrameData header{};
    header.frameType = KYV_FRAME_TYPE_AUDIO;
    // For sound, width carries the sample rate and height the bits per sample.
    header.width = 8000;
    header.height = 16;
    header.audioChannels = 1;
    header.time = KyvTime{KYV_TIME_LINUX, start_ + second, 0};
    std::vector<uint8_t> samples(kAudioBytes, 0);
    send(header, samples);
}

void ClipPackages::end(uint32_t second) {
    KyvFrameData header{};
    header.frameType = KYV_FRAME_TYPE_END;
    header.time = KyvTime{KYV_TIME_LINUX, start_ + second, 0};
    std::vector<uint8_t> none;
    send(header, none);
}

void ClipPackages::keySeconds(uint32_t first, uint32_t last, int perSecond, int width, int height) {
    for (uint32_t second = first; second < last; ++second) {
        // All frames of a second share one time stamp, so only their number tells the rate.
        for (int index = 0; index < perSecond; ++index) {
            key(second, width, height);
        }
    }
}

} // namespace exporttest
