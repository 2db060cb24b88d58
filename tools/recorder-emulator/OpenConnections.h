#pragma once

#include <cstdint>

namespace emulator {

// The serials of the client connections not yet shut, so that a test can tell which connections a client
// still holds open.
class OpenConnections {
public:
    static void opened(uint64_t serial);
    static void shut(uint64_t serial);
    static bool isOpen(uint64_t serial);
};

} // namespace emulator
