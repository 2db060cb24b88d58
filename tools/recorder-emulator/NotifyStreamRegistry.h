#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "NotifyStream.h"

namespace emulator {

// The notify streams that are open now.
class NotifyStreamRegistry {
public:
    void add(const std::shared_ptr<NotifyStream>& stream);
    void remove(const std::shared_ptr<NotifyStream>& stream);

    // Each returns the number of streams it reached; an empty client id means every stream.
    int push(const std::string& content, const std::string& clientId);
    int endAll();
    int dropAll();

    std::shared_ptr<NotifyStream> find(const std::string& clientId) const;
    int count() const;
    long heartbeatsSent() const;

private:
    std::vector<std::shared_ptr<NotifyStream>> snapshot() const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<NotifyStream>> streams_;
    long retiredHeartbeats_ = 0;
};

} // namespace emulator
