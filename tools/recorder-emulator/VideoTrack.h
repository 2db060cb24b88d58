/*
 * Turns a camera and a frame number into one media part, by combining the stored clip frame with
 * the current marks and a frame header.
 */
#pragma once

#include <string>

#include "CameraClips.h"
#include "EmulatorOptions.h"
#include "FrameHeaderWriter.h"
#include "LiveMarks.h"
#include "MediaTrack.h"

namespace emulator {

// The cameras' live video: their clips, key frames and predicted frames, at the frame rate.
class VideoTrack final : public MediaTrack {
public:
    VideoTrack(const CameraClips& clips, const VideoFormat& format, bool wideHeaders, std::string serverOs,
               const LiveMarks& marks)
        : clips_(clips), format_(format), headers_(wideHeaders), serverOs_(std::move(serverOs)), marks_(marks) {}

    const char* partType() const override { return "Video/I"; }
    // One segment is one second of video.
    int framesPerSegment() const override { return format_.framesPerSecond; }
    MediaPart frame(int camera, long long frameNumber) const override;

private:
    // The clips and marks are held by reference and must outlive the track; the format is a copy.
    const CameraClips& clips_;
    const VideoFormat format_;
    const FrameHeaderWriter headers_;
    const std::string serverOs_;
    const LiveMarks& marks_;
};

} // namespace emulator
