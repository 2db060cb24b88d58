/*
 * Serves recordings that are not stored anywhere: each second's GOP is made on request from the
 * prepared clips, so the same second gives the same video frames each time. A request passes the
 * session check, the path parser and the camera check before it goes to one of three replies. A
 * client follows them in turn, from the media list to a GOP list to the single GOPs. The recording
 * start bounds what exists and must be settled by the start call before requests are served. The
 * sizes named in a GOP list come from a separate reckoning that has to agree with the records sent
 * later.
 */
#include "RecordingRoutes.h"

#include <algorithm>
#include <cstring>

#include "PlaylistNames.h"
#include "RecorderClock.h"
#include "ServerTime.h"

namespace emulator {

namespace {

const char* const kRecordType = "application/octet-stream";
constexpr long long kDefaultRecordedSeconds = 600;
constexpr long long kSecondsPerBlock = 3600;
constexpr std::size_t kPrefixSize = 32;
// Where the record's total length stands within the prefix, as four bytes.
constexpr std::size_t kTotalLengthOffset = 12;

} // namespace

RecordingRoutes::RecordingRoutes(const EmulatorOptions& options, const DeviceState& state, const CameraClips& clips,
                                 const MovingSquareClips& squareClips)
    : options_(options), state_(state), clips_(clips), squareClips_(squareClips),
      headers_(options.hasWideHeaders()),
      audio_(options.audioCodec, options.hasWideHeaders(), options.serverOs),
      recordingStart_(options.recordingStart) {}

void RecordingRoutes::install(RouteTable& routes) {
    // The handler keeps a pointer to this object, which must therefore live as long as the table
    // may call it.
    routes.addPrefix("GET", "/Quor/PB/", [this](Exchange& exchange) { serve(exchange); });
}

void RecordingRoutes::start() {
    // A negative start means that none was given; a given one, 0 included, is left alone.
    if (recordingStart_.load() < 0)
        recordingStart_.store(recorderSecondsNow(options_) - kDefaultRecordedSeconds);
}

void RecordingRoutes::serve(Exchange& exchange) {
    // The session is checked first, so a client that is not logged in gets the same answer whether
    // or not the path or camera exists.
    if (state_.sessionOf(exchange.request()).empty()) {
        exchange.respond(HttpResponse::unauthorized());
        return;
    }
    auto path = RecordingPath::parse(exchange.request().path());
    if (!path || !offersCamera(path->camera)) {
        exchange.respond(HttpResponse(404));
        return;
    }
    // Only requests with a valid path and camera are counted towards a camera's connections.
    connections_.note(exchange.connection().serial(), path->camera);
    switch (path->kind) {
    case RecordingPath::Kind::List:
        list(exchange, *path);
        break;
    case RecordingPath::Kind::GopList:
        gopList(exchange, *path);
        break;
    case RecordingPath::Kind::Gop:
        gop(exchange, *path);
        break;
    }
}

std::string RecordingRoutes::stateLines() const {
    return connections_.stateLines(options_.cameras) + "held-gops " + std::to_string(gopHold_.waiting()) +
           "\n";
}

bool RecordingRoutes::offersCamera(int camera) const {
    return camera >= 0 && camera < options_.cameras;
}

bool RecordingRoutes::recorded(int camera, long long second) const {
    // The current second is left out because it is not over yet; recording runs from the start up
    // to, but not including, now.
    if (second < recordingStart_.load() || second >= recorderSecondsNow(options_))
        return false;
    const auto gaps = options_.recordingGaps.find(camera);
    if (gaps == options_.recordingGaps.end())
        return true;
    // Gaps include their first second but not their last: a gap from 100 to 110 drops 100 to 109,
    // and 110 is recorded again.
    return std::none_of(gaps->second.begin(), gaps->second.end(),
                        [second](const auto& gap) { return gap.first <= second && second < gap.second; });
}

void RecordingRoutes::list(Exchange& exchange, const RecordingPath& path) {
    // The times go back exactly as the client sent them, so their form and any fraction survive
    // into the next request. Whether anything was recorded in the period is not looked at here.
    const std::string name = path.beginText + "/" + path.endText + "/" + std::to_string(path.camera) + "." +
                             std::to_string(path.secondary) + ".m3u8";
    const std::string body = "#EXTM3U\r\n#EXT-X-STREAM-INF:PROGRAM-ID=1\r\n/Quor/PB/G/" + name +
                             "\r\n#EXT-X-STREAM-INF:PROGRAM-ID=2\r\n/Quor/PB/K/" + name +
                             "\r\n#EXT-X-STREAM-INF:PROGRAM-ID=3\r\n/Quor/PB/S/" + name + "\r\n";
    exchange.respond(HttpResponse(200).body(body, kPlaylistType));
}

std::vector<long long> RecordingRoutes::listedSeconds(const RecordingPath& path) const {
    std::vector<long long> seconds;
    // Cutting the period to the recording first keeps the loop from walking through seconds that
    // cannot hold a GOP. A begin of 1000 and an end of 1004.5 give the seconds 1000 to 1004; a
    // period wholly outside gives an empty list.
    const long long first = std::max(path.begin, recordingStart_.load());
    const long long last = std::min(path.endCeiling, recorderSecondsNow(options_));
    for (long long second = first; second < last; ++second)
        if (recorded(path.camera, second))
            seconds.push_back(second);
    // Reversing comes before the cap, so a capped reverse list holds the latest seconds: 1 to 5
    // with a cap of 2 gives 5, 4, where a forward list gives 1, 2. A cap of 0 or less means no
    // cap.
    if (path.reverse)
        std::reverse(seconds.begin(), seconds.end());
    if (options_.gopsPerList > 0 && seconds.size() > static_cast<std::size_t>(options_.gopsPerList))
        seconds.resize(static_cast<std::size_t>(options_.gopsPerList));
    return seconds;
}

void RecordingRoutes::gopList(Exchange& exchange, const RecordingPath& path) {
    const std::vector<long long> seconds = listedSeconds(path);
    // The number here is the count of GOPs listed after the cap, and an empty period still gets a
    // 200 reply with 0.
    std::string body = "#EXTM3U\r\n#EXT-X-TARGETDURATION:1\r\nSEQUENCE:" + std::to_string(seconds.size()) + "\r\n";
    for (long long second : seconds)
        body += "#EXTINF:1,\r\n/" + gopLine(path, second) + "\r\n";
    exchange.respond(HttpResponse(200).body(body, kPlaylistType));
}

std::string RecordingRoutes::timeText(long long second) const {
    const auto microseconds = static_cast<uint64_t>(second) * 1000000ULL;
    return ServerTime::text(options_.serverOs, ServerTime::at(options_.serverOs, microseconds));
}

std::string RecordingRoutes::gopLine(const RecordingPath& path, long long second) const {
    // The name carries the distance from the recording start as a block of 3600 seconds and the
    // rest: 7325 seconds become ".2.125".
    const long long fromStart = second - recordingStart_.load();
    return "Quor/PB/" + path.mediaKind + "/" + timeText(second) + "/" + timeText(second + 1) + "/" +
           std::to_string(path.camera) + "." + std::to_string(path.secondary) + ".0." +
           std::to_string(fromStart / kSecondsPerBlock) + "." + std::to_string(fromStart % kSecondsPerBlock) +
           "." + std::to_string(recordsSize(path.mediaKind, path.camera, second)) +
           (path.mediaKind == "K" ? ".key" : ".gop");
}

void RecordingRoutes::gop(Exchange& exchange, const RecordingPath& path) {
    // Looked up again because a client may ask for a second that no list named. Only the begin
    // counts; the end in the path does not change what is sent.
    if (!recorded(path.camera, path.begin)) {
        exchange.respond(HttpResponse(404));
        return;
    }
    // Key frames skip the hold, so they are still answered while whole GOPs of the camera are held
    // back.
    if (path.mediaKind == "G")
        gopHold_.passOrWait(path.camera, exchange.stopper());
    // Counted only when the reply reports success.
    if (exchange.respond(HttpResponse(200).body(records(path.mediaKind, path.camera, path.begin), kRecordType)))
        ++gopsServed_;
}

// A camera with sound has one audio record behind each frame of a whole GOP, half a frame later.
std::string RecordingRoutes::records(const std::string& kind, int camera, long long second) const {
    const int frames = kind == "K" ? 1 : clips_.framesPerClip();
    const bool sound = kind != "K" && options_.audioCameras.count(camera) != 0;
    std::string bytes;
    for (int index = 0; index < frames; ++index) {
        bytes += record(camera, second, index);
        // The time is given in half intervals: at 25 frames, video frames 0 and 1 lie at 0 and
        // 40000 microseconds and the sound between them at part 1 of 50, which is 20000.
        if (sound)
            bytes += prefixed(audio_.frameAt(camera, second * frames + index, frameTime(second, 2 * index + 1, 2)));
    }
    return bytes;
}

// Has to follow the same frame count, sound rule and prefix as the function that makes the
// records. A change to one without the other would make lists name wrong sizes.
std::size_t RecordingRoutes::recordsSize(const std::string& kind, int camera, long long second) const {
    const int frames = kind == "K" ? 1 : clips_.framesPerClip();
    const bool sound = kind != "K" && options_.audioCameras.count(camera) != 0;
    std::size_t size = 0;
    for (int index = 0; index < frames; ++index) {
        size += kPrefixSize + headers_.frameSize(clipFrame(camera, second, index).data.size());
        if (sound)
            size += kPrefixSize + audio_.frameSize();
    }
    return size;
}

// The time `part` / `parts` frame intervals into the GOP of `second`.
ServerTime::Words RecordingRoutes::frameTime(long long second, int part, int parts) const {
    const auto intervals = static_cast<uint64_t>(clips_.framesPerClip()) * static_cast<uint64_t>(parts);
    // Multiplying before dividing keeps the rounding from adding up: at 30 frames, part 29 gives
    // 966666 microseconds, where 29 times a rounded 33333 would give 966657.
    return ServerTime::at(options_.serverOs,
                          static_cast<uint64_t>(second) * 1000000ULL + 1000000ULL * static_cast<uint64_t>(part) / intervals);
}

const ClipFrame& RecordingRoutes::clipFrame(int camera, long long second, int index) const {
    // The moving squares are looked up by second and index, the other clips by one frame number
    // that runs on across seconds.
    return squareClips_.covers(camera) ? squareClips_.frame(camera, second, index)
                                       : clips_.frame(camera, second * clips_.framesPerClip() + index);
}

std::string RecordingRoutes::record(int camera, long long second, int index) const {
    // At 25 frames a second, index 3 of second 2 is frame 53, so the numbering goes on without a
    // break from one GOP to the next.
    const long long frameNumber = second * clips_.framesPerClip() + index;
    const ClipFrame& frame = clipFrame(camera, second, index);
    FrameDescription description;
    description.channel = static_cast<uint16_t>(camera);
    description.frameType = frame.key ? 16 : 32;
    description.width = static_cast<uint16_t>(options_.video.width);
    description.height = static_cast<uint16_t>(options_.video.height);
    description.sequence = clips_.sequence(camera, frameNumber);
    description.time = frameTime(second, index, 1);
    description.fourCC = clips_.fourCC(camera);
    return prefixed(headers_.frame(description, frame.data));
}

std::string RecordingRoutes::prefixed(const std::string& frameBytes) {
    // Bytes of the prefix that are not set below stay zero.
    std::string bytes(kPrefixSize, '\0');
    std::memcpy(bytes.data(), "06TR", 4);
    // The length includes the prefix itself and is written lowest byte first: 1000 frame bytes
    // give 1032, stored as 08 04 00 00.
    const auto total = static_cast<uint32_t>(kPrefixSize + frameBytes.size());
    for (std::size_t byte = 0; byte < 4; ++byte)
        bytes[kTotalLengthOffset + byte] = static_cast<char>((total >> (8 * byte)) & 0xFF);
    return bytes + frameBytes;
}

} // namespace emulator
