#pragma once

#include <cstdint>
#include <mutex>

#include "MediaFrameEntry.h"
#include "generic/mediaCodec/AudioFrameDecoder.h"
#include "generic/mediaCodec/QuorNewUltraVideoCodec.h"

namespace Quor {

class Service;

// The decoding side of one playback packet: turns a received frame record (32-bit header layout) into a
// decoded record of the same form in a frame entry, refusing predicted frames that do not follow their
// predecessor. Entry buffers only grow.
class PlaybackFrameDecoder {
public:
    static constexpr uint32_t kPrefixSize = 32;
    static constexpr uint32_t kHeaderSize = 72;
    static constexpr uint32_t kTrailerSize = 4;
    static constexpr uint32_t kOverhead = kPrefixSize + kHeaderSize + kTrailerSize;
    // Codec number of audio frames that are passed on as they came.
    static constexpr uint32_t kPassThroughAudioCodec = 6;

    explicit PlaybackFrameDecoder(const Service* logOwner);

    // By frame type: 1 decoded (or copied), 0 refused or not decodable, 1005 missing argument or memory.
    int decodeFrame(const uint8_t* record, MediaFrameEntry* entry);
    int decodeVideoFrame(const uint8_t* record, MediaFrameEntry* entry);
    int AudioDecoder(const uint8_t* record, MediaFrameEntry* entry);
    // Decodes a key frame into `entry` and forgets it: the codec object makes its plug-in instance and the
    // pictures it cycles through, and the entry grows to the picture's size, before the stream's first frame
    // is due. Which predicted frames are admitted stays as it was. The caller holds the decode mutex. 1 when
    // a picture came out.
    int warmUp(const uint8_t* keyFrame, MediaFrameEntry& entry);
    // 1 when the codec object stored the frame info with the chosen format, else 0.
    int setOutputFormat(uint32_t fourCC);
    // Full decoding off; the codec object gets the new frame info. 1 when stored.
    int disableFullDecode();

    uint32_t outputFormat() const { return outputFormat_; }
    int32_t bitsPerPixel() const { return bitsPerPixel_; }
    int32_t gopStarted() const { return gopStarted_; }
    uint32_t decodedSize() const { return decodedSize_; }
    MediaFrameEntry& privateEntry() { return privateEntry_; }
    // Held by the packet's decodes and by the format changes here, which come from different threads.
    std::mutex& decodeMutex() { return decodeMutex_; }

private:
    int passAudioThrough(const uint8_t* record, uint32_t recordSize, MediaFrameEntry& entry);
    int storeFrameInfo();
    bool admitVideo(uint32_t type, uint8_t sequence);

    const Service* logOwner_;
    QuorNewUltraVideoCodec codec_;
    AudioFrameDecoder audio_;
    uint32_t outputFormat_;
    int32_t bitsPerPixel_ = 16;
    int32_t fullDecode_ = 1;
    int32_t gopStarted_ = 0;
    int32_t previousSequence_ = 0;
    uint32_t decodedSize_ = 0;
    MediaFrameEntry privateEntry_;
    std::mutex decodeMutex_;
};

} // namespace Quor
