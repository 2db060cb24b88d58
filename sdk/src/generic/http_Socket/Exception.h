#pragma once

#include <stdexcept>
#include <string>

namespace Quor {

// Raised by the socket layer where it cannot go on (socket creation, a failed readiness wait);
// it never leaves the library: the receive loop and the connection's construction catch it.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& text) : std::runtime_error(text) {}

    const char* text() const { return what(); }
    // The second text of the socket layer's exceptions, which carries no stack on this platform.
    const char* detail() const;
};

} // namespace Quor
