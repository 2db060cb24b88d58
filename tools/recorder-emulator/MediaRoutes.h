#pragma once

#include <atomic>

#include "AudioTrack.h"
#include "CameraClips.h"
#include "DeviceState.h"
#include "EmulatorOptions.h"
#include "LiveMarks.h"
#include "MediaPath.h"
#include "PosTrack.h"
#include "RouteTable.h"
#include "SegmentWriter.h"
#include "SequenceClock.h"
#include "VideoTrack.h"

namespace emulator {

// The live-media paths under "/Quor/PV/": each camera's media list, its playlists and segments of video
// and, for the cameras that have them, of audio and POS text. Every request needs a logged-in session.
class MediaRoutes {
public:
    static constexpr long long kSegmentsKept = 2;

    MediaRoutes(const EmulatorOptions& options, const DeviceState& state, const CameraClips& clips);

    void install(RouteTable& routes);
    // The playlists' sequence starts counting from here.
    void start() { clock_.start(); }

    long segmentsServed() const { return segmentsServed_.load(); }
    long framesSent() const { return framesSent_.load(); }
    long audioFramesSent() const { return audioFramesSent_.load(); }
    long posFramesSent() const { return posFramesSent_.load(); }
    LiveMarks& marks() { return marks_; }
    long long currentSequence() const { return clock_.current(); }

private:
    void serve(Exchange& exchange);
    void list(Exchange& exchange, const MediaPath& path);
    void playlist(Exchange& exchange, const MediaPath& path);
    void segment(Exchange& exchange, const MediaPath& path);
    bool offersCamera(int camera) const;
    // The track of the path's media kind when the camera offers it, else null.
    const MediaTrack* trackOf(const MediaPath& path) const;
    std::atomic<long>& counterOf(const MediaTrack& track);

    const EmulatorOptions& options_;
    const DeviceState& state_;
    SequenceClock clock_;
    LiveMarks marks_;
    const VideoTrack video_;
    const AudioTrack audio_;
    const PosTrack pos_;
    std::atomic<long> segmentsServed_{0};
    std::atomic<long> framesSent_{0};
    std::atomic<long> audioFramesSent_{0};
    std::atomic<long> posFramesSent_{0};
};

} // namespace emulator
