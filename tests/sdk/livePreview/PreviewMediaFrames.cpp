/*
 * Builds the bytes of audio and POS frames for the scripted recorder. A MediaFrame describes the
 * frame, wireBytes() turns it into a header, and framedBytes() adds sizes, data and trailer.
 */
#include "PreviewMediaFrames.h"

#include <cstring>

namespace livetest {

MediaFrame audioFrame(uint8_t sequence, uint32_t codec, std::vector<uint8_t> data) {
    MediaFrame frame;
    frame.sequence = sequence;
    frame.codec = codec;
    frame.data = std::move(data);
    return frame;
}

MediaFrame posFrame(const std::string& text) {
    MediaFrame frame;
    frame.type = KYV_FRAME_TYPE_POS;
    frame.codec = 0;
    frame.data.assign(text.begin(), text.end());
    return frame;
}

// Sizes and offsets in the given header are overwritten. With 4 data bytes the trailer is 4; a
// trailerError of -1 makes it 3, as the unsigned sum wraps round.
std::vector<uint8_t> framedBytes(Quor::FrameHeader32 header, const std::vector<uint8_t>& data,
                                 int32_t trailerError) {
    header.dataSize = static_cast<uint32_t>(data.size());
    header.dataOffset = sizeof header;
    header.endOffset = header.dataOffset + header.dataSize;
    std::vector<uint8_t> bytes(sizeof header + data.size() + 4);
    std::memcpy(bytes.data(), &header, sizeof header);
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!data.empty())
        std::memcpy(bytes.data() + sizeof header, data.data(), data.size());
    const uint32_t trailer = header.dataSize + static_cast<uint32_t>(trailerError);
    std::memcpy(bytes.data() + bytes.size() - 4, &trailer, 4);
    return bytes;
}

std::vector<uint8_t> wireBytes(const MediaFrame& frame) {
    Quor::FrameHeader32 header{};
    header.channel = 3;
    header.frameType = frame.type;
    // Audio reuses the picture fields: the height holds the bits per sample.
    if (frame.type == KYV_FRAME_TYPE_AUDIO) {
        header.width = 8000;
        header.height = 8;
        header.formatByte = 1;
    }
    header.sequence = frame.sequence;
    header.timeForm = KYV_TIME_LINUX;
    header.timeHigh = 1700000000;
    header.fourCC = frame.codec;
    return framedBytes(header, frame.data, frame.trailerError);
}

} // namespace livetest
