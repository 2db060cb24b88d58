#pragma once

#include <memory>

#include "DecoderPlugin.h"
#include "PictureBuffer.h"
#include "QuorVideoCodec.h"
#include "VideoDecoderPlugin.h"

namespace Quor {

// Decodes one stream's video through the plug-in its FourCC selects. The plug-in instance is created at
// the first picture and replaced when the FourCC changes; decoding runs without the codec mutex.
class QuorNewUltraVideoCodec : public QuorVideoCodec {
public:
    QuorNewUltraVideoCodec() = default;
    ~QuorNewUltraVideoCodec() override;

    void* init(uint32_t fourCC, uint32_t outputFormat) override;
    int setFrameInfo(int32_t width, int32_t height, uint8_t fullDecode, int32_t sideInfo, uint16_t maskWidth,
                     uint16_t maskHeight, uint16_t maskX, uint16_t maskY, uint32_t outputFormat) override;
    void close() override;
    int decodeInto(uint32_t fourCC, const uint8_t* data, int32_t length, uint8_t* destination,
                   size_t capacity, uint32_t outputFormat) override;

    // 0 with the picture (the plug-in's YUY2, or this object's "RGB3" buffer; valid until the next decode)
    // and a copy of the frame record; 1 when no picture came out.
    int decodePicture(uint32_t fourCC, const uint8_t* data, int32_t length, const uint8_t*& picture,
                      DecoderFrameInfo& frameInfo, uint32_t outputFormat);
    // As decodePicture, but a YUY2 picture of a plug-in that can write into the caller's buffer goes straight
    // into `target`, made large enough first; picture then points at target's data. kNoRoom when the target
    // could not be made large enough.
    static constexpr int kNoRoom = 2;
    int decodePictureInto(uint32_t fourCC, const uint8_t* data, int32_t length, PictureBuffer& target,
                          const uint8_t*& picture, DecoderFrameInfo& frameInfo, uint32_t outputFormat);

private:
    // The instance for the FourCC, made or replaced as needed; false without one.
    bool prepare(uint32_t fourCC, uint32_t outputFormat);
    int decodeIntoTarget(const uint8_t* data, int32_t length, PictureBuffer& target);
    const uint8_t* decodeYuy2(uint32_t fourCC, const uint8_t* data, int32_t length, uint32_t outputFormat);
    const uint8_t* convertToBgr24(const uint8_t* yuy2);

    uint32_t fourCC_ = 0;
    void* handle_ = nullptr;
    DecoderInitInfo initInfo_{};
    DecoderFrameInfo frameInfo_{};
    VideoDecoderPlugin plugin_{};
    std::unique_ptr<uint8_t[]> bgrBuffer_;
    size_t bgrSize_ = 0;
};

} // namespace Quor
