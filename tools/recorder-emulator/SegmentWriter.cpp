/*
 * Sends one second of a camera's track as a multipart stream, with each frame released at its due
 * time. It stops early when a send fails or a wait is interrupted.
 */
#include "SegmentWriter.h"

#include <chrono>
#include <cstdio>

namespace emulator {

namespace {

using Clock = std::chrono::steady_clock;

// Eight uppercase hex digits, padded with zeros: 1500 becomes 000005DC.
std::string lengthText(std::size_t length) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(length));
    return text;
}

} // namespace

bool SegmentWriter::write(Exchange& exchange, const MediaTrack& track, int camera, long long sequence,
                          std::atomic<long>& framesSent) {
    if (!exchange.respond(HttpResponse::multipartStream(kBoundary)))
        return false;
    const int frames = track.framesPerSegment();
    const Clock::time_point start = Clock::now();
    for (int index = 0; index < frames; ++index) {
        // Due times are counted from the segment's start, so delays do not add up: of 25 frames,
        // number 5 is due after 200 ms.
        if (!sleepUntil(exchange, start + std::chrono::milliseconds(1000LL * index / frames)))
            return false;
        // Frame numbers run on across segments: sequence 3 with 25 frames and index 4 gives 79.
        const MediaPart frame = track.frame(camera, sequence * frames + index);
        if (!exchange.send(part(frame.type, frame.payload)))
            return false;
        ++framesSent;
    }
    // A segment lasts its whole second, so that the playlist asked for after it names the next one.
    if (!sleepUntil(exchange, start + std::chrono::seconds(1)))
        return false;
    return exchange.send(part(track.partType(), std::string()) + "--" + kBoundary + "--\r\n");
}

// A time already past returns true at once, so a late writer catches up without sleeping.
bool SegmentWriter::sleepUntil(Exchange& exchange, std::chrono::steady_clock::time_point due) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
    return wait <= 0 || exchange.stopper().sleepFor(static_cast<int>(wait));
}

std::string SegmentWriter::part(const char* type, const std::string& payload) {
    std::string text = std::string("--") + kBoundary + "\r\nContent-type: " + type +
                       "\r\nContent-length: " + lengthText(payload.size()) + "\r\n\r\n" + payload;
    // An empty part already ends in a line break after its headers, so the closing boundary can
    // follow directly.
    return payload.empty() ? text : text + "\r\n";
}

} // namespace emulator
