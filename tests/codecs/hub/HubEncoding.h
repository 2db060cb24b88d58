#pragma once

#include "HubPackets.h"
#include "ScratchFolder.h"

#include <optional>
#include <string>

// Pictures to encode, what ffmpeg makes of the hub's output, and the records the encoder stand-ins kept.
namespace hubtest {

// `frames` pictures of ffmpeg's testsrc at 25 pictures a second in an ffmpeg pixel format, one after another.
Bytes testsrcPictures(int width, int height, int frames, const std::string& pixelFormat);

// A planar picture format of the encoders and how ffmpeg makes its pictures.
struct PlanarFormat {
    const char* name;
    uint32_t format;
    const char* ffmpegFormat; // of the raw pictures
    int chromaDivisor;        // chroma plane size = luma size / divisor
    bool swapChroma;          // the format holds V before U
};
// I420, YV12 and YVU9.
extern const PlanarFormat planarFormats[3];
// `frames` testsrc pictures in the format's plane order, as the encoders take them.
Bytes planarPictures(const PlanarFormat& format, int width, int height, int frames);
size_t planarPictureSize(const PlanarFormat& format, int width, int height);

struct ProbedStream {
    std::string codec;
    int width = 0;
    int height = 0;
    int frames = 0;
};

// What ffprobe reads from a stream file of an ffmpeg format ("h264", "m4v", "mjpeg"), or nothing.
std::optional<ProbedStream> probeStream(const std::string& path, const std::string& format);
// The chroma subsampling ffprobe reports for a JPEG file (its pixel format, e.g. "yuvj422p").
std::string probePixelFormat(const std::string& path);
// The lowest PSNR of any frame between an encoded stream and the raw pictures it was made from; -1 when
// ffmpeg fails.
double lowestPsnr(const std::string& encoded, const std::string& format, const std::string& raw, int width,
                  int height, const std::string& rawPixelFormat);

// An encoder handle of the named codec with the settings changed by `change`.
PuxCodecHandle* openEncoder(const char* name, const std::function<void(PuxCodecParam&)>& change);

// A call of one stand-in library of the program folder, opened beside the hub's own load so that both see the
// same records; null when it is missing.
void* standInSymbol(const char* library, const char* name);
template <typename T> T standInCall(const char* library, const char* name) {
    return reinterpret_cast<T>(standInSymbol(library, name));
}

} // namespace hubtest
