#pragma once

#include <string>

#include "FrameHeaderWriter.h"
#include "MediaTrack.h"

namespace emulator {

// The cameras' point-of-sale text: a receipt line now and then, as plain text frames.
class PosTrack final : public MediaTrack {
public:
    static constexpr int kFramesPerSecond = 2;

    PosTrack(bool wideHeaders, std::string serverOs)
        : headers_(wideHeaders), serverOs_(std::move(serverOs)) {}

    const char* partType() const override { return "POS"; }
    int framesPerSegment() const override { return kFramesPerSecond; }
    MediaPart frame(int camera, long long frameNumber) const override;

    // The text of a camera's receipt line.
    static std::string line(int camera, long long frameNumber);

private:
    const FrameHeaderWriter headers_;
    const std::string serverOs_;
};

} // namespace emulator
