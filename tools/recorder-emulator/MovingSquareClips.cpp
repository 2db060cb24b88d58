/*
 * Draws and encodes one second of video for each slot a camera's square can stand in, then answers
 * a frame request from the clip of the slot that the asked second falls into. encode() has to run
 * before frame(), which only reads the clips stored there.
 */
#include "MovingSquareClips.h"

#include <algorithm>

namespace emulator {

namespace {

constexpr uint8_t kBackground = 128;
constexpr uint8_t kSquare = 235;

} // namespace

bool MovingSquareClips::encode(const std::map<int, MovingSquare>& squares, const VideoFormat& format,
                               const std::map<int, VideoCodec>& codecs) {
    for (const auto& [camera, square] : squares) {
        const auto codec = codecs.find(camera);
        Camera& encoded = clips_[camera];
        encoded.square = square;
        // A region of 100 x 40 has side 40 and so two slots, 0 and 1; each gets an encoder and a
        // clip of its own.
        for (int slot = 0; slot < square.slots(); ++slot) {
            auto encoder = ClipEncoder::create(codec == codecs.end() ? VideoCodec::Mjpeg : codec->second, format);
            const std::vector<std::vector<uint8_t>> pictures(static_cast<std::size_t>(format.framesPerSecond),
                                                             paint(square, format, slot));
            encoded.clips.push_back(encoder->encode(pictures));
            if (encoded.clips.back().size() != pictures.size())
                return false;
        }
    }
    return true;
}

const ClipFrame& MovingSquareClips::frame(int camera, long long second, int index) const {
    const Camera& encoded = clips_.at(camera);
    const auto& clip = encoded.clips.at(static_cast<std::size_t>(encoded.square.slotAt(second)));
    // Wraps round, so with 10 frames in the clip index 12 gives frame 2.
    return clip[static_cast<std::size_t>(index) % clip.size()];
}

std::vector<uint8_t> MovingSquareClips::paint(const MovingSquare& square, const VideoFormat& format, int slot) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(format.width) * format.height * 3, kBackground);
    const int side = square.side();
    const int left = square.left + slot * side;
    // Stops at the picture's right and lower edge, as a region may reach beyond them.
    for (int y = square.top; y < std::min(square.top + side, format.height); ++y)
        for (int x = left; x < std::min(left + side, format.width); ++x)
            std::fill_n(&rgb[(static_cast<std::size_t>(y) * format.width + x) * 3], 3, kSquare);
    return rgb;
}

} // namespace emulator
