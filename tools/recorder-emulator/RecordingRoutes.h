#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "AudioTrack.h"
#include "CameraClips.h"
#include "DeviceState.h"
#include "EmulatorOptions.h"
#include "FrameHeaderWriter.h"
#include "GopHold.h"
#include "MediaConnectionCount.h"
#include "MovingSquareClips.h"
#include "RecordingPath.h"
#include "RouteTable.h"

namespace emulator {

// The recorded-media paths under "/Quor/PB/": each camera's recording of one GOP a second (the camera's
// clip) from the recording start until now, without its gaps. A period's media list names its GOP list and
// key-frame list; a GOP list names one GOP per recorded second; each GOP or key frame is one plain reply of
// frame records. Every request needs a logged-in session.
class RecordingRoutes {
public:
    RecordingRoutes(const EmulatorOptions& options, const DeviceState& state, const CameraClips& clips,
                    const MovingSquareClips& squareClips);

    void install(RouteTable& routes);
    // The recording starts now, less the default ten minutes, unless the command line gave a start.
    void start();

    long gopsServed() const { return gopsServed_.load(); }
    long long recordingStart() const { return recordingStart_.load(); }
    // The "/emulator/state" lines of the recorded-media connections per camera and of the held GOP answers.
    std::string stateLines() const;
    GopHold& gopHold() { return gopHold_; }

private:
    void serve(Exchange& exchange);
    void list(Exchange& exchange, const RecordingPath& path);
    void gopList(Exchange& exchange, const RecordingPath& path);
    void gop(Exchange& exchange, const RecordingPath& path);
    bool offersCamera(int camera) const;
    bool recorded(int camera, long long second) const;
    // The seconds of the period that hold a GOP, in the list's order, cut to the cap.
    std::vector<long long> listedSeconds(const RecordingPath& path) const;
    std::string gopLine(const RecordingPath& path, long long second) const;
    std::string timeText(long long second) const;
    // The records of one GOP (kind "G") or of its key frame (kind "K").
    std::string records(const std::string& kind, int camera, long long second) const;
    // Their byte size, without making them: a list names the size of each of its GOPs.
    std::size_t recordsSize(const std::string& kind, int camera, long long second) const;
    std::string record(int camera, long long second, int index) const;
    const ClipFrame& clipFrame(int camera, long long second, int index) const;
    // A frame's header and data behind the record prefix.
    static std::string prefixed(const std::string& frameBytes);
    ServerTime::Words frameTime(long long second, int part, int parts) const;

    const EmulatorOptions& options_;
    const DeviceState& state_;
    const CameraClips& clips_;
    const MovingSquareClips& squareClips_;
    const FrameHeaderWriter headers_;
    // The sound of the cameras that offer it, recorded beside their video.
    const AudioTrack audio_;
    std::atomic<long long> recordingStart_;
    std::atomic<long> gopsServed_{0};
    MediaConnectionCount connections_;
    GopHold gopHold_;
};

} // namespace emulator
