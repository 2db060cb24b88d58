/*
 * Builds decoded records from received ones, keeping their layout of prefix, header, data and
 * trailer. decodeFrame() picks the video or audio path by frame type; each path checks that the
 * data lies inside the record, decodes it, makes room in the entry and then writes the new record
 * there. Video also passes admitVideo(), whose GOP flag and previous sequence number carry over
 * from frame to frame. The decode methods take no lock themselves, while the format setters hold
 * the decode mutex.
 */
#include "PlaybackFrameDecoder.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ConsoleTrace.h"
#include "FrameHeaderLayout.h"
#include "FramePackageRecord.h"
#include "KyvCode.h"
#include "RecordBytes.h"
#include "SdkLog.h"
#include "Utility.h"
#include "generic/mediaCodec/VideoOutputFormat.h"

namespace Quor {

namespace {

constexpr uint32_t kHeaderAt = PlaybackFrameDecoder::kPrefixSize;
// In a decoded record the data directly follows the header, at 32 + 72 = 104; in a received one
// the header's dataOffset says where it starts.
constexpr uint32_t kDataAt = PlaybackFrameDecoder::kPrefixSize + PlaybackFrameDecoder::kHeaderSize;
// The header's data field holds an address in a decoded record: 8 bytes from header byte 64 on.
constexpr uint32_t kAddressAt = kHeaderAt + offsetof(FrameHeader32, dataOffset);

// The address points into the entry's own buffer, so a copy of the record made elsewhere still
// refers to this one.
void writeAddress(uint8_t* record, const void* address) {
    std::memcpy(record + kAddressAt, &address, sizeof address);
}

uint32_t headerField(const uint8_t* record, size_t field) {
    return read32(record, kHeaderAt + field);
}

KyvTime frameTime(const uint8_t* record) {
    return KyvTime{static_cast<int32_t>(headerField(record, offsetof(FrameHeader32, timeForm))),
                   headerField(record, offsetof(FrameHeader32, timeHigh)),
                   headerField(record, offsetof(FrameHeader32, timeLow))};
}

// The record's data lies inside the record as its own sizes describe it.
bool dataInside(const uint8_t* record, uint32_t dataSize) {
    // Computed in 64 bits so that a large offset cannot wrap. With offset 72 and 1000 data bytes,
    // 32 + 72 + 1000 + 4 = 1108 must not exceed totalLength, and the caller must supply a record
    // that really has totalLength bytes.
    const uint64_t recordSize = read32(record, offsetof(FramePackagePrefix, totalLength));
    const uint64_t offset = headerField(record, offsetof(FrameHeader32, dataOffset));
    return offset >= PlaybackFrameDecoder::kHeaderSize &&
           kHeaderAt + offset + dataSize + PlaybackFrameDecoder::kTrailerSize <= recordSize;
}

bool ensureCapacity(MediaFrameEntry& entry, uint32_t size) {
    return entry.capacity >= size || entry.grow(size);
}

} // namespace

// The starting format and the initial 16 of bitsPerPixel_ belong together: YUY2 takes 16 bits per
// pixel.
PlaybackFrameDecoder::PlaybackFrameDecoder(const Service* logOwner)
    : logOwner_(logOwner), outputFormat_(VideoOutputFormat::kYuy2) {}

int PlaybackFrameDecoder::decodeFrame(const uint8_t* record, MediaFrameEntry* entry) {
    if (record == nullptr)
        return KYVCODE_E_OUT_OF_MEMORY;
    const uint32_t type = headerField(record, offsetof(FrameHeader32, frameType));
    ConsoleTrace::print("decodeFrame: ch=%d, type=%d\r\n", read16(record, kHeaderAt), static_cast<int>(type));
    switch (type & kFrameTypeMask) {
    case KYV_FRAME_TYPE_KEY:
    case KYV_FRAME_TYPE_PREDICTED:
        return decodeVideoFrame(record, entry);
    case KYV_FRAME_TYPE_AUDIO:
        return AudioDecoder(record, entry);
    default:
        SDK_LOG(4, logOwner_, "pkt %08X => pos or unknown frame type is not supported!!!", traceId(record));
        return 0;
    }
}

// A key frame opens the GOP and sets the number to count from. A predicted frame needs an open GOP
// and the next number; a gap closes the GOP, so after 7 a frame 10 is refused, and 11 too, until
// another key frame arrives.
bool PlaybackFrameDecoder::admitVideo(uint32_t type, uint8_t sequence) {
    if ((type & kFrameTypeMask) == KYV_FRAME_TYPE_KEY) {
        gopStarted_ = 1;
        previousSequence_ = sequence;
        return true;
    }
    if (gopStarted_ == 0) {
        SDK_LOG(1, logOwner_, "Gop starts with P frame");
        ConsoleTrace::print("Gop starts with P frame\n");
        return false;
    }
    if (static_cast<int32_t>(sequence) - previousSequence_ != 1) {
        gopStarted_ = 0;
        SDK_LOG(1, logOwner_, "P frame may be dropped: current %d, previous %d", sequence, previousSequence_);
        ConsoleTrace::print("P frame may be dropped: current %d, previous %d\n", sequence, previousSequence_);
        return false;
    }
    return true;
}

int PlaybackFrameDecoder::decodeVideoFrame(const uint8_t* record, MediaFrameEntry* entry) {
    if (record == nullptr || entry == nullptr || !entry->buffer)
        return KYVCODE_E_OUT_OF_MEMORY;
    const uint32_t type = headerField(record, offsetof(FrameHeader32, frameType));
    const uint8_t sequence = record[kHeaderAt + offsetof(FrameHeader32, sequence)];
    const uint32_t masked = type & kFrameTypeMask;
    if (masked != KYV_FRAME_TYPE_KEY && masked != KYV_FRAME_TYPE_PREDICTED) {
        SDK_LOG(4, logOwner_, "pkt %08X => There is no codec support to such frame type!!!", traceId(record));
        return 0;
    }
    if (!admitVideo(type, sequence))
        return 0;
    const uint32_t dataSize = headerField(record, offsetof(FrameHeader32, dataSize));
    if (!dataInside(record, dataSize))
        return 0;
    const uint32_t recordSize = read32(record, offsetof(FramePackagePrefix, totalLength));
    const uint8_t* data = record + kHeaderAt + headerField(record, offsetof(FrameHeader32, dataOffset));
    const bool videoLoss = record[kHeaderAt + offsetof(FrameHeader32, videoLoss)] != 0;

    // A frame marked as video loss skips the codec: its data is copied as received and its size,
    // format and dimensions stay.
    const uint8_t* picture = data;
    uint64_t decoded = dataSize;
    DecoderFrameInfo info{};
    if (!videoLoss) {
        const uint32_t fourCC = headerField(record, offsetof(FrameHeader32, fourCC));
        if (codec_.decodePicture(fourCC, data, static_cast<int32_t>(dataSize), picture, info, outputFormat_) != 0)
            return 0;
        // A negative dimension would become a huge value in the unsigned product below.
        if (info.width <= 0 || info.height <= 0)
            return 0;
        // At 16 bits per pixel, 1920 x 1080 gives 4,147,200 bytes.
        decoded = static_cast<uint64_t>(bitsPerPixel_) * static_cast<uint64_t>(info.width) *
                  static_cast<uint64_t>(info.height) / 8;
    }
    // dataInside() has ensured that this is at least 108, so the subtraction cannot wrap and
    // prefix, header, picture and trailer fit into the size requested next.
    const uint32_t overhead = recordSize - dataSize;
    if (decoded + overhead > UINT32_MAX || !ensureCapacity(*entry, static_cast<uint32_t>(decoded + overhead)))
        return KYVCODE_E_OUT_OF_MEMORY;

    uint8_t* out = entry->buffer.get();
    // Copies the received prefix and header whole; the writes below then replace the fields that
    // decoding changed, so they must come after it.
    std::memcpy(out, record, kDataAt);
    write32(out, offsetof(FramePackagePrefix, totalLength), static_cast<uint32_t>(decoded + overhead));
    write32(out, kHeaderAt + offsetof(FrameHeader32, dataSize), static_cast<uint32_t>(decoded));
    // Counted from the start of the header: a picture of 4,147,200 bytes ends at 4,147,272.
    write32(out, kHeaderAt + offsetof(FrameHeader32, endOffset), static_cast<uint32_t>(decoded + kHeaderSize));
    if (!videoLoss) {
        write16(out, kHeaderAt + offsetof(FrameHeader32, width), static_cast<uint16_t>(info.width));
        write16(out, kHeaderAt + offsetof(FrameHeader32, height), static_cast<uint16_t>(info.height));
        write32(out, kHeaderAt + offsetof(FrameHeader32, fourCC), outputFormat_);
    }
    std::memcpy(out + kDataAt, picture, decoded);
    // Has to follow the header copy, which brought the received offset into the same bytes.
    writeAddress(out, out + kDataAt);
    std::memcpy(out + kDataAt + decoded, record + recordSize - kTrailerSize, kTrailerSize);
    entry->time = frameTime(record);
    // Advanced only once a picture is stored. If a predicted frame is admitted but fails to
    // decode, its successor no longer follows previousSequence_ and is refused, which closes the
    // GOP.
    previousSequence_ = sequence;
    decodedSize_ = static_cast<uint32_t>(decoded);
    return 1;
}

// Twice: a stream of predicted frames with one reference decodes into two pictures by turns, and the second
// is made only by the second decode.
int PlaybackFrameDecoder::warmUp(const uint8_t* keyFrame, MediaFrameEntry& entry) {
    if (keyFrame == nullptr ||
        (headerField(keyFrame, offsetof(FrameHeader32, frameType)) & kFrameTypeMask) != KYV_FRAME_TYPE_KEY)
        return 0;
    // The private entry has no buffer before its first decode; the decode grows it to the picture.
    if (!entry.buffer && !entry.grow(kOverhead))
        return 0;
    // Decoding a key frame opens the GOP and takes over its sequence number. Without putting the
    // old values back, a predicted frame could be admitted before the stream's own key frame was
    // decoded.
    const int32_t gopStarted = gopStarted_;
    const int32_t previousSequence = previousSequence_;
    const uint32_t decodedSize = decodedSize_;
    const int result =
        decodeVideoFrame(keyFrame, &entry) == 1 && decodeVideoFrame(keyFrame, &entry) == 1 ? 1 : 0;
    gopStarted_ = gopStarted;
    previousSequence_ = previousSequence;
    decodedSize_ = decodedSize;
    return result;
}

int PlaybackFrameDecoder::passAudioThrough(const uint8_t* record, uint32_t recordSize, MediaFrameEntry& entry) {
    if (!ensureCapacity(entry, recordSize))
        return 0;
    std::memcpy(entry.buffer.get(), record, recordSize);
    // Taken from the received record, where the field is still an offset. The data keeps its place
    // here, so the address uses that offset instead of the fixed 104.
    const uint32_t offset = headerField(record, offsetof(FrameHeader32, dataOffset));
    writeAddress(entry.buffer.get(), entry.buffer.get() + kHeaderAt + offset);
    entry.time = frameTime(record);
    return 1;
}

int PlaybackFrameDecoder::AudioDecoder(const uint8_t* record, MediaFrameEntry* entry) {
    if (record == nullptr || entry == nullptr)
        return 0;
    const uint32_t dataSize = headerField(record, offsetof(FrameHeader32, dataSize));
    if (!dataInside(record, dataSize))
        return 0;
    const uint32_t recordSize = read32(record, offsetof(FramePackagePrefix, totalLength));
    // Such audio is delivered as it came, like live preview passes it on.
    if (headerField(record, offsetof(FrameHeader32, fourCC)) == kPassThroughAudioCodec)
        return passAudioThrough(record, recordSize, *entry);

    KyvFrameData input{};
    // Stops short of the data member: the received header holds an offset there, and the decoder
    // needs the real address set on the next line.
    std::memcpy(&input, record + kHeaderAt, offsetof(KyvFrameData, data));
    input.data = const_cast<uint8_t*>(record + kHeaderAt + headerField(record, offsetof(FrameHeader32, dataOffset)));
    KyvFrameData output{};
    const int result = audio_.decodeAudioFrame(output, input, AudioFrameDecoder::kReference);
    ConsoleTrace::print("AudioDecoder: result=%d\r\n", result);
    if (result != 0)
        return 0;
    const uint32_t decoded = output.dataSize;
    // Room is made only now because the decoded size is known only from the decoder's output.
    if (!ensureCapacity(*entry, decoded + kOverhead))
        return 0;
    uint8_t* out = entry->buffer.get();
    std::memcpy(out + kDataAt, output.data, decoded);
    std::memcpy(out, record, kPrefixSize);
    std::memcpy(out + kHeaderAt, &output, offsetof(KyvFrameData, data));
    writeAddress(out, out + kDataAt);
    std::memcpy(out + kDataAt + decoded, record + recordSize - kTrailerSize, kTrailerSize);
    entry->time = output.time;
    return 1;
}

// Uses the codec object that decodes also use, so both callers hold the decode mutex around it.
int PlaybackFrameDecoder::storeFrameInfo() {
    return codec_.setFrameInfo(0, 0, fullDecode_ != 0 ? 1 : 0, 0, 0, 0, 0, 0, outputFormat_) == 0 ? 1 : 0;
}

// The client's thread changes the format while a pass may be decoding.
int PlaybackFrameDecoder::setOutputFormat(uint32_t fourCC) {
    std::lock_guard lock(decodeMutex_);
    outputFormat_ = VideoOutputFormat::choose(fourCC);
    // Follows the format that was chosen, which need not be the one asked for; decodeVideoFrame()
    // computes the picture size from it.
    bitsPerPixel_ = static_cast<int32_t>(VideoOutputFormat::bitsPerPixel(outputFormat_));
    return storeFrameInfo();
}

int PlaybackFrameDecoder::disableFullDecode() {
    std::lock_guard lock(decodeMutex_);
    fullDecode_ = 0;
    return storeFrameInfo();
}

} // namespace Quor
