#pragma once

#include <cstdint>

namespace Quor {

// The process-wide number of started live-preview streams; the video packets spread their connections over
// the connection groups by it.
class PreviewStreamCount {
public:
    static void increment();
    static void decrement();
    static int32_t value();
};

} // namespace Quor
