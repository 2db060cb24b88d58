/*
 * Serves live media by polling: a client reads a camera's list, then a playlist naming the current
 * segment, then that segment. Each request passes the session check and is parsed before it
 * reaches one of three handlers. The sequence comes from a shared clock, held back for paused
 * cameras by the live marks, so playlists and segments agree on what is current. Tracks supply the
 * frames, and atomic counters record what was sent.
 */
#include "MediaRoutes.h"

#include <string>

#include "PlaylistNames.h"

namespace emulator {

namespace {

// The result has no leading slash and no ending; callers add both, as in "/" + "Quor/PV/V/0/3" +
// ".m3u8".
std::string mediaName(const std::string& kind, int stream, int camera) {
    return "Quor/PV/" + kind + "/" + std::to_string(stream) + "/" + std::to_string(camera);
}

} // namespace

// Options and state are kept by reference and must outlive this object. The marks are declared
// before the video track because its constructor is handed them.
MediaRoutes::MediaRoutes(const EmulatorOptions& options, const DeviceState& state, const CameraClips& clips)
    : options_(options), state_(state), clock_(options.firstSequence), marks_(options),
      video_(clips, options.video, options.hasWideHeaders(), options.serverOs, marks_),
      audio_(options.audioCodec, options.hasWideHeaders(), options.serverOs),
      pos_(options.hasWideHeaders(), options.serverOs) {}

void MediaRoutes::install(RouteTable& routes) {
    // The handler captures this object, so it must live as long as the table may call the route.
    routes.addPrefix("GET", "/Quor/PV/", [this](Exchange& exchange) { serve(exchange); });
}

void MediaRoutes::serve(Exchange& exchange) {
    // The session is checked before the path, so a client that is not logged in gets the same
    // answer for valid and invalid targets.
    if (state_.sessionOf(exchange.request()).empty()) {
        exchange.respond(HttpResponse::unauthorized());
        return;
    }
    auto path = MediaPath::parse(exchange.request().path());
    if (!path) {
        exchange.respond(HttpResponse(404));
        return;
    }
    switch (path->kind) {
    case MediaPath::Kind::List:
        list(exchange, *path);
        break;
    case MediaPath::Kind::Playlist:
        playlist(exchange, *path);
        break;
    case MediaPath::Kind::Segment:
        segment(exchange, *path);
        break;
    }
}

bool MediaRoutes::offersCamera(int camera) const {
    return camera >= 0 && camera < options_.cameras;
}

const MediaTrack* MediaRoutes::trackOf(const MediaPath& path) const {
    // Stream 0 is the one stream offered; a higher number gives null, which the callers answer
    // with 404.
    if (!offersCamera(path.camera) || path.stream != 0)
        return nullptr;
    if (path.mediaKind == "V")
        return &video_;
    if (path.mediaKind == "A" && options_.audioCameras.contains(path.camera))
        return &audio_;
    if (path.mediaKind == "P" && options_.posCameras.contains(path.camera))
        return &pos_;
    return nullptr;
}

// Tracks are told apart by address, which works because trackOf hands out pointers to this
// object's own members. Whatever is not audio or POS counts as video.
std::atomic<long>& MediaRoutes::counterOf(const MediaTrack& track) {
    if (&track == &audio_)
        return audioFramesSent_;
    if (&track == &pos_)
        return posFramesSent_;
    return framesSent_;
}

// A camera that is not offered still gets status 200, with a list holding just the header line.
void MediaRoutes::list(Exchange& exchange, const MediaPath& path) {
    std::string body = "#EXTM3U\r\n";
    if (offersCamera(path.camera))
        body += "#EXT-X-STREAM-INF:PROGRAM-ID=1,RESOLUTION=" + std::to_string(options_.video.width) + "x" +
                std::to_string(options_.video.height) + "\r\n/" + mediaName("V", 0, path.camera) +
                ".m3u8\r\n";
    if (offersCamera(path.camera) && options_.audioCameras.contains(path.camera))
        body += "#EXT-X-MEDIA:TYPE=AUDIO,CODEC=" + std::to_string(options_.audioCodec) + "\r\n/" +
                mediaName("A", 0, path.camera) + ".m3u8\r\n";
    if (offersCamera(path.camera) && options_.posCameras.contains(path.camera))
        body += "#EXT-X-MEDIA:TYPE=POS\r\n/" + mediaName("P", 0, path.camera) + ".m3u8\r\n";
    exchange.respond(HttpResponse(200).body(body, kPlaylistType));
}

void MediaRoutes::playlist(Exchange& exchange, const MediaPath& path) {
    if (trackOf(path) == nullptr) {
        exchange.respond(HttpResponse(404));
        return;
    }
    std::string body = "#EXTM3U\r\n#EXT-X-TARGETDURATION:1\r\n";
    // A camera without media has a valid playlist with sequence -1 and no segment line, unlike an
    // unknown camera, which gets 404.
    if (options_.camerasWithoutMedia.contains(path.camera)) {
        body += "SEQUENCE:-1\r\n";
    } else {
        // A paused camera keeps announcing the segment of its pause while the clock runs on.
        const std::string sequence = std::to_string(marks_.offeredSequence(path.camera, clock_.current()));
        body += "SEQUENCE:" + sequence + "\r\n#EXTINF:1,\r\n/" +
                mediaName(path.mediaKind, path.stream, path.camera) + "." + sequence + "\r\n";
    }
    exchange.respond(HttpResponse(200).body(body, kPlaylistType));
}

void MediaRoutes::segment(Exchange& exchange, const MediaPath& path) {
    // The window below follows the offered sequence, so a paused camera's announced segment stays
    // available however long the pause lasts.
    const long long current = marks_.offeredSequence(path.camera, clock_.current());
    const MediaTrack* track = trackOf(path);
    // With the offered sequence at 10 and two older segments kept, 8, 9 and 10 are served, while 7
    // and 11 get 404.
    if (track == nullptr || options_.camerasWithoutMedia.contains(path.camera) || path.sequence > current ||
        path.sequence < current - kSegmentsKept) {
        exchange.respond(HttpResponse(404));
        return;
    }
    // Frames are counted through the counter passed in; the segment itself counts only when write
    // reports success.
    if (SegmentWriter::write(exchange, *track, path.camera, path.sequence, counterOf(*track)))
        ++segmentsServed_;
}

} // namespace emulator
