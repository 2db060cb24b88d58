#pragma once

#include <atomic>

#include "CameraClips.h"
#include "DeviceState.h"
#include "EmulatorOptions.h"
#include "MediaPath.h"
#include "RouteTable.h"
#include "SegmentWriter.h"
#include "SequenceClock.h"

namespace emulator {

// The live-media paths under "/Quor/PV/": each camera's media list, its video playlist and the
// video segments. Every request needs a logged-in session.
class MediaRoutes {
public:
    static constexpr long long kSegmentsKept = 2;

    MediaRoutes(const EmulatorOptions& options, const DeviceState& state, const CameraClips& clips);

    void install(RouteTable& routes);
    // The playlists' sequence starts counting from here.
    void start() { clock_.start(); }

    long segmentsServed() const { return segmentsServed_.load(); }
    long framesSent() const { return framesSent_.load(); }

private:
    void serve(Exchange& exchange);
    void list(Exchange& exchange, const MediaPath& path);
    void playlist(Exchange& exchange, const MediaPath& path);
    void segment(Exchange& exchange, const MediaPath& path);
    bool offersCamera(int camera) const;
    bool offersVideo(const MediaPath& path) const;

    const EmulatorOptions& options_;
    const DeviceState& state_;
    SequenceClock clock_;
    SegmentWriter segments_;
    std::atomic<long> segmentsServed_{0};
    std::atomic<long> framesSent_{0};
};

} // namespace emulator
