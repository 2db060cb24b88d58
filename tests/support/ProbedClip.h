#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// One stream of a media file as ffprobe reads it, its frames counted by decoding.
struct ProbedStream {
    std::string type;
    std::string codec;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    // "num/den" as ffprobe writes it.
    std::string frameRate;
    int frames = -1;
    double duration = -1;
};

// What "ffprobe -v error -show_format -show_streams" reads of a file: the container's format name and
// duration and its streams in order (frames not counted).
struct ProbedContainer {
    std::string format;
    double duration = -1;
    std::vector<ProbedStream> streams;
};

// The file's streams in order; nothing when ffprobe cannot read it.
std::optional<std::vector<ProbedStream>> probeClip(const std::string& path);
// Nothing when ffprobe cannot read the file.
std::optional<ProbedContainer> probeContainer(const std::string& path);
// The first stream of the type, or nothing.
std::optional<ProbedStream> streamOfType(const std::vector<ProbedStream>& streams, const std::string& type);
// What "ffmpeg -v error" prints while decoding the whole file; "ffmpeg failed" when it ends in failure.
std::string clipDecodeErrors(const std::string& path);

} // namespace testsupport
