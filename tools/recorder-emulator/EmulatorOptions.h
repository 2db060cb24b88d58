#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MovingSquare.h"
#include "RecorderAnswerOptions.h"
#include "SearchEntry.h"
#include "SettingOptions.h"
#include "SettingRecord.h"
#include "ToolOptions.h"

namespace emulator {

struct UserAccount {
    std::string name;
    std::string password;
};

// What the notify stream of a session does when its client logs out.
enum class LogoutNotify { End, Drop, Keep };

// Pieces of an answer sent with pauses in between.
struct SlowSend {
    std::size_t pieceBytes = 1;
    int pauseMs = 0;
};

// Faults that apply to the answers of one request path.
struct PathFaults {
    int status = 0;
    std::optional<std::string> body;
    std::optional<std::size_t> closeAfterBytes;
    int delayMs = 0;
    std::optional<SlowSend> slow;
    bool malformedStatusLine = false;
    // A download sends its head, then nothing until the client closes.
    bool stallAfterHead = false;
    // The faults apply to this many answers of the path; later ones are normal. None: to every answer.
    std::optional<int> answers;
};

// An event in the recorder's day indexes: an entry of `key` for the camera, [begin, end) in seconds.
struct RecordedEvent {
    uint32_t key = 0;
    int camera = 0;
    long long begin = 0;
    long long end = 0;
};

// How a camera's live video is coded.
enum class VideoCodec { Mjpeg, H264, Mpeg4 };

// Picture size and frame rate of the cameras' live video.
struct VideoFormat {
    int width = 352;
    int height = 240;
    int framesPerSecond = 10;
};

// Everything the command line configures.
struct EmulatorOptions {
    uint16_t port = 0;
    int lifetimeSeconds = 600;
    // 0: no parent to watch.
    int parentPid = 0;
    std::string webFile = "Generation2012 OS=64";
    // A 64-bit recorder's frame and index headers are wider.
    bool hasWideHeaders() const { return webFile.find("OS=64") != std::string::npos; }
    std::vector<UserAccount> users;
    std::string serverOs = "LINUX";
    std::map<int, int> rights;
    int channels = 16;
    std::map<int, std::string> channelMasks;
    int heartbeatMs = 10000;
    int heartbeatLimit = -1;
    bool refuseLogin = false;
    LogoutNotify logoutNotify = LogoutNotify::End;
    int dropNotifyAfterMs = -1;
    int endNotifyAfterMs = -1;
    std::string recordPath;
    // Published as a UPnP root device on this local address when both are given.
    std::string upnpAddress;
    std::string upnpDescription;
    std::map<std::string, PathFaults> faults;
    // Live and recorded media: cameras 0 to `cameras` - 1, each with one video stream (stream 0).
    int cameras = 4;
    VideoFormat video;
    // Cameras whose video is not Motion-JPEG.
    std::map<int, VideoCodec> cameraCodecs;
    // The playlists' sequence at start; it grows by one per second.
    int firstSequence = 0;
    // Cameras whose playlists announce no media ("SEQUENCE:-1").
    std::set<int> camerasWithoutMedia;
    // Cameras that carry sound and point-of-sale text beside their video.
    std::set<int> audioCameras;
    std::set<int> posCameras;
    // Cameras whose live frames carry the motion flag at start ("/emulator/motion" switches it), and the
    // second of the run from which a camera's live frames report video loss (frame type 259).
    std::set<int> motionCameras;
    std::map<int, int> videoLossFrom;
    // Codec number of the sound: 1 G.711 mu-law, 6 16-bit PCM.
    int audioCodec = 1;
    // Recorded media: every camera recorded from this second (since 1970) on until now, one GOP (its clip)
    // per second, except in its gaps [from, to). Negative: ten minutes before the emulator started.
    long long recordingStart = -1;
    std::map<int, std::vector<std::pair<long long, long long>>> recordingGaps;
    // Seconds the recorder's clock runs ahead of UTC (the local time it is set to); its recordings end at its now.
    long long clockOffset = 0;
    // At most this many GOP lines per GOP list (0: no cap).
    int gopsPerList = 0;
    // Cameras recorded as a still picture with a square that moves at given seconds.
    std::map<int, MovingSquare> movingSquares;
    // Events of the day indexes, besides the recordings.
    std::vector<RecordedEvent> events;
    // A day index without any entry for its camera is answered 404 (no entry data).
    bool missingEmptyDays = false;
    // The starting contents of the stores of "/Quor/SettingService" and "/Quor/PTZService".
    std::vector<SettingRecord> settings;
    std::vector<SettingRecord> ptzSettings;
    // Scripted action replies and entry faults of both settings paths.
    SettingOptions setting;
    // The starting entries of the search stores, by search path.
    std::map<std::string, std::vector<SearchEntry>> searchStores;
    // The tool service's downloads, uploads and two-way audio.
    ToolOptions tool;
    // Which of the recorder's own answers give way to plainer ones that a test sets up itself.
    RecorderAnswerOptions answers;
};

} // namespace emulator
