#include "SegmentWriter.h"

#include <chrono>
#include <cstdio>

namespace emulator {

namespace {

using Clock = std::chrono::steady_clock;

std::string lengthText(std::size_t length) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(length));
    return text;
}

} // namespace

bool SegmentWriter::write(Exchange& exchange, int camera, long long sequence,
                          std::atomic<long>& framesSent) const {
    if (!exchange.respond(
            HttpResponse(200)
                .field("Content-Type", std::string("multipart/x-mixed-replace;boundary=") + kBoundary)
                .streaming()))
        return false;
    const int frames = format_.framesPerSecond;
    const Clock::time_point start = Clock::now();
    for (int index = 0; index < frames; ++index) {
        const Clock::time_point due = start + std::chrono::milliseconds(1000LL * index / frames);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
        if (wait > 0 && !exchange.stopper().sleepFor(static_cast<int>(wait)))
            return false;
        if (!exchange.send(framePart(camera, sequence * frames + index)))
            return false;
        ++framesSent;
    }
    return exchange.send(part("Video/I", std::string()) + "--" + kBoundary + "--\r\n");
}

std::string SegmentWriter::part(const char* type, const std::string& payload) const {
    std::string text = std::string("--") + kBoundary + "\r\nContent-type: " + type +
                       "\r\nContent-length: " + lengthText(payload.size()) + "\r\n\r\n" + payload;
    return payload.empty() ? text : text + "\r\n";
}

std::string SegmentWriter::framePart(int camera, long long frameNumber) const {
    const ClipFrame& frame = clips_.frame(camera, frameNumber);
    FrameDescription description;
    description.channel = static_cast<uint16_t>(camera);
    description.frameType = frame.key ? 16 : 32;
    description.width = static_cast<uint16_t>(format_.width);
    description.height = static_cast<uint16_t>(format_.height);
    description.sequence = clips_.sequence(camera, frameNumber);
    description.time = ServerTime::now(serverOs_);
    description.fourCC = clips_.fourCC(camera);
    return part(frame.key ? "Video/I" : "Video/P", headers_.frame(description, frame.data));
}

} // namespace emulator
