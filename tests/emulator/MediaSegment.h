#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MediaPart {
    std::string type;
    std::string payload;
};

// A whole segment body: its parts up to the one of length 0, and whether the closing boundary followed.
struct Segment {
    static constexpr const char* kBoundary = "QuorMediaBoundary";

    std::vector<MediaPart> parts;
    bool closed = false;

    // Stops at the first part that is not well formed.
    static Segment parse(const std::string& body);
};

// Little-endian fields of a frame.
uint32_t read32(const std::string& bytes, std::size_t offset);
uint16_t read16(const std::string& bytes, std::size_t offset);
