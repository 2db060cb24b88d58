#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Decodes one coded video stream with libavcodec, payload by payload, as a viewer would.
class VideoDecoder {
public:
    struct Picture {
        int width = 0;
        int height = 0;
        // The luma plane, rows without padding.
        std::vector<uint8_t> luma;
    };

    // `fourCC` "H264" (H.264) or "XVID" (MPEG-4 Part 2); anything else opens no decoder.
    explicit VideoDecoder(const std::string& fourCC);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    bool opened() const { return context_ != nullptr; }
    // The picture that this payload completes; nothing when it completes none or does not decode.
    std::optional<Picture> decode(const std::string& payload);

private:
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
};
