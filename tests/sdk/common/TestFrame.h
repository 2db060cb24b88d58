#pragma once

#include <cstdint>
#include <string>

#include "FrameHeaderLayout.h"

// A frame as a recorder puts it into a part: header in the given layout, data, and the data size again.
// The sizes agree unless a test spoils them afterwards through the setters.
class TestFrame {
public:
    TestFrame(const Quor::FrameHeaderLayout& layout, const std::string& data, uint16_t channel = 3,
              const char (&fourCC)[5] = "MJPG");

    TestFrame& set32(size_t offset, uint32_t value);
    TestFrame& setTrailer(uint32_t value);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};
