#pragma once

#include <atomic>
#include <string>

#include "CameraClips.h"
#include "EmulatorOptions.h"
#include "Exchange.h"
#include "FrameHeaderWriter.h"

namespace emulator {

// Streams one segment of a camera's live video: a multipart/x-mixed-replace answer with one part per
// frame, sent at the frame rate, closed by a part of length 0 and the closing boundary. The connection
// stays open for the next request.
class SegmentWriter {
public:
    static constexpr const char* kBoundary = "QuorMediaBoundary";

    SegmentWriter(const CameraClips& clips, const VideoFormat& format, bool wideHeaders, std::string serverOs)
        : clips_(clips), format_(format), headers_(wideHeaders), serverOs_(std::move(serverOs)) {}

    // False when the connection failed or the emulator is stopping; `framesSent` counts the frames.
    bool write(Exchange& exchange, int camera, long long sequence, std::atomic<long>& framesSent) const;

private:
    std::string part(const char* type, const std::string& payload) const;
    std::string framePart(int camera, long long frameNumber) const;

    const CameraClips& clips_;
    const VideoFormat format_;
    const FrameHeaderWriter headers_;
    const std::string serverOs_;
};

} // namespace emulator
