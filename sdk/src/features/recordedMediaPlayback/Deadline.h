#pragma once

#include <chrono>

namespace Quor {

// A bound of whole seconds from construction, as the playback waits count it.
class Deadline {
public:
    explicit Deadline(int seconds) : start_(std::chrono::steady_clock::now()), seconds_(seconds) {}
    // More than the given whole seconds have passed.
    bool passed() const {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_).count() >
               seconds_;
    }

private:
    const std::chrono::steady_clock::time_point start_;
    const int seconds_;
};

} // namespace Quor
