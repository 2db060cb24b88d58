#pragma once

#include "ReferencePacking.h"
#include "ScratchFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A short stream of ffmpeg's moving test picture, encoded by ffmpeg into a temporary folder, cut into access
// units by libavformat, with ffmpeg's own decoding of it as yuv420p for reference. The folder goes with the
// object.
class EncodedTestStream {
public:
    // `encoder` holds ffmpeg's codec options (e.g. "-c:v libx264"), `format` its output format ("h264",
    // "m4v").
    EncodedTestStream(const std::string& encoder, const std::string& format, int width, int height,
                      int frames);
    EncodedTestStream(const EncodedTestStream&) = delete;
    EncodedTestStream& operator=(const EncodedTestStream&) = delete;

    // Empty when all went well, else what failed.
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::vector<uint8_t>>& accessUnits() const { return accessUnits_; }
    const std::vector<referencepacking::Planar420>& decoded() const { return decoded_; }

    static bool ffmpegHasEncoder(const std::string& name);

private:
    bool run(const std::string& command);
    bool readAccessUnits(const std::filesystem::path& stream);
    bool readDecoded(const std::filesystem::path& raw);

    int width_;
    int height_;
    testsupport::ScratchFolder folder_;
    std::string error_;
    std::vector<std::vector<uint8_t>> accessUnits_;
    std::vector<referencepacking::Planar420> decoded_;
};
