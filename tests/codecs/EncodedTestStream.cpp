/*
 * Produces a test stream and its reference pictures by running ffmpeg twice, first to encode a
 * generated pattern and then to decode the result to raw yuv420p. libavformat then splits the
 * encoded file into packets, and the raw file is cut into pictures of equal size. The steps depend
 * on each other, so the first failure sets error_ and ends the work.
 */
#include "EncodedTestStream.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern "C" {
#include <libavformat/avformat.h>
}

EncodedTestStream::EncodedTestStream(const std::string& encoder, const std::string& format, int width,
                                     int height, int frames)
    : width_(width), height_(height) {
    if (folder_.path().empty()) {
        error_ = "no temporary folder";
        return;
    }
    const std::filesystem::path stream = folder_.file("stream." + format);
    const std::filesystem::path raw = folder_.file("decoded.yuv");
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const bool encoded =
        run("ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=s=" + size + ":r=25 -frames:v " +
            std::to_string(frames) + " " + encoder + " -f " + format + " '" + stream.string() + "'");
    // The decoding run is skipped if encoding failed. Passthrough keeps ffmpeg from repeating or
    // dropping pictures to hold a frame rate, which would upset the comparison by index.
    if (!encoded || !run("ffmpeg -nostdin -loglevel error -i '" + stream.string() +
                         "' -fps_mode passthrough -f rawvideo -pix_fmt yuv420p '" + raw.string() + "'")) {
        return;
    }
    if (readAccessUnits(stream)) {
        readDecoded(raw);
    }
}

bool EncodedTestStream::ffmpegHasEncoder(const std::string& name) {
    // The shell returns grep's exit status for the pipeline, so the answer depends on the printed
    // encoder description and not on ffmpeg's own status.
    return std::system(
               ("ffmpeg -hide_banner -h encoder=" + name + " 2>/dev/null | grep -q 'Encoder " + name + "'")
                   .c_str()) == 0;
}

bool EncodedTestStream::run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        error_ = "failed: " + command;
        return false;
    }
    return true;
}

bool EncodedTestStream::readAccessUnits(const std::filesystem::path& stream) {
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, stream.c_str(), nullptr, nullptr) < 0) {
        error_ = "libavformat cannot open " + stream.string();
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    // A negative result means end of file as well as a read error; both end the loop. The bytes
    // are copied before the packet's reference is dropped.
    while (av_read_frame(input, packet) >= 0) {
        accessUnits_.emplace_back(packet->data, packet->data + packet->size);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&input);
    if (accessUnits_.empty()) {
        error_ = "no access units in " + stream.string();
        return false;
    }
    return true;
}

bool EncodedTestStream::readDecoded(const std::filesystem::path& raw) {
    std::ifstream file(raw, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const size_t pictureSize = referencepacking::rawYuv420Size(width_, height_);
    // The raw file has no headers, so its length is the one check on picture boundaries. At
    // 176x144 a picture takes 38016 bytes, and 20 of them take 760320.
    if (bytes.empty() || bytes.size() % pictureSize != 0) {
        error_ = "unexpected size of the reference decoding: " + std::to_string(bytes.size());
        return false;
    }
    for (size_t offset = 0; offset < bytes.size(); offset += pictureSize) {
        decoded_.push_back(referencepacking::fromRawYuv420(bytes.data() + offset, width_, height_));
    }
    return true;
}
