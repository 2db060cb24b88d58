#pragma once

#include <QByteArray>

#include <cstdint>

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace clipwriter {

// Turns the caller's bottom-up 32-bit pictures of one size into MJPEG pictures: libswscale turns them upright
// into full-range 4:2:0, libavcodec's MJPEG encoder compresses them. One thread.
class MjpegPictureEncoder {
public:
    MjpegPictureEncoder() = default;
    ~MjpegPictureEncoder();
    MjpegPictureEncoder(const MjpegPictureEncoder&) = delete;
    MjpegPictureEncoder& operator=(const MjpegPictureEncoder&) = delete;

    // False when the encoder or the scaler cannot be made for this size.
    bool open(int width, int height);
    // One picture of width x height x 4 bytes, rows bottom first; false when it cannot be encoded.
    bool encode(const unsigned char* picture, QByteArray& jpeg);
    // The stream's codec parameters, for the muxer.
    bool copyParameters(AVCodecParameters* parameters) const;

private:
    AVCodecContext* context_ = nullptr;
    SwsContext* scaler_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int64_t pictureNumber_ = 0;
};

} // namespace clipwriter
