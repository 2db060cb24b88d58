#pragma once

#include <QString>

#include "AudioFormat.h"

class QIODevice;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace clipwriter {

class MjpegPictureEncoder;

// Writes one AVI clip with libavformat from what a ClipWriter collected: the encoded pictures, each behind its
// 4-byte length, evenly spaced at the frame rate, and the PCM bytes, interleaved by time. libavformat turns a
// clip past 1 GiB into OpenDML. One thread.
class AviClipMuxer {
public:
    struct Content {
        // Null for a clip without video.
        const MjpegPictureEncoder* encoder = nullptr;
        QIODevice* pictures = nullptr;
        AudioFormat audio;
        QIODevice* samples = nullptr;
    };

    AviClipMuxer() = default;
    ~AviClipMuxer();
    AviClipMuxer(const AviClipMuxer&) = delete;
    AviClipMuxer& operator=(const AviClipMuxer&) = delete;

    // False when the file cannot be written or a stream is refused.
    bool write(const QString& path, const Content& content, int frameRate);

private:
    bool addVideoStream(const MjpegPictureEncoder& encoder, int frameRate);
    bool addAudioStream(const AudioFormat& audio);
    bool writePackets(const Content& content, int frameRate);
    // The next picture of the file into the packet; false at its end.
    bool readPicture(QIODevice& pictures);
    // The next chunk of whole samples; false at the end.
    bool readSamples(QIODevice& samples, const AudioFormat& audio, int chunkSamples);
    bool send(AVStream* stream, int64_t pts, int64_t duration, int timeBaseDenominator);

    AVFormatContext* format_ = nullptr;
    AVStream* video_ = nullptr;
    AVStream* audio_ = nullptr;
    AVPacket* packet_ = nullptr;
};

} // namespace clipwriter
