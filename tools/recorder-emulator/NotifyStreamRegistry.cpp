/*
 * Keeps shared pointers to the open streams and passes parts or endings on to them. Calls that act
 * on the streams work on a copy of the list, so the registry's mutex is not held while a stream
 * takes its own; the heartbeat total outlives the removed streams.
 */
#include "NotifyStreamRegistry.h"

#include <algorithm>

namespace emulator {

void NotifyStreamRegistry::add(const std::shared_ptr<NotifyStream>& stream) {
    std::lock_guard lock(mutex_);
    streams_.push_back(stream);
}

void NotifyStreamRegistry::remove(const std::shared_ptr<NotifyStream>& stream) {
    std::lock_guard lock(mutex_);
    auto found = std::find(streams_.begin(), streams_.end(), stream);
    // A second removal stops here, so its heartbeats are not added twice.
    if (found == streams_.end())
        return;
    retiredHeartbeats_ += stream->heartbeatsSent();
    streams_.erase(found);
}

int NotifyStreamRegistry::push(const std::string& content, const std::string& clientId) {
    int reached = 0;
    // A finished stream refuses the part and is not counted; the copy keeps a stream alive even if
    // it is removed meanwhile.
    for (const auto& stream : snapshot())
        if ((clientId.empty() || stream->clientId() == clientId) && stream->push(content))
            ++reached;
    return reached;
}

int NotifyStreamRegistry::endAll() {
    int reached = 0;
    for (const auto& stream : snapshot())
        reached += stream->end() ? 1 : 0;
    return reached;
}

int NotifyStreamRegistry::dropAll() {
    int reached = 0;
    for (const auto& stream : snapshot())
        reached += stream->drop() ? 1 : 0;
    return reached;
}

std::shared_ptr<NotifyStream> NotifyStreamRegistry::find(const std::string& clientId) const {
    std::lock_guard lock(mutex_);
    // With several streams of one client the first added wins.
    for (const auto& stream : streams_)
        if (stream->clientId() == clientId)
            return stream;
    return nullptr;
}

int NotifyStreamRegistry::count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(streams_.size());
}

long NotifyStreamRegistry::heartbeatsSent() const {
    std::lock_guard lock(mutex_);
    long total = retiredHeartbeats_;
    for (const auto& stream : streams_)
        total += stream->heartbeatsSent();
    return total;
}

std::vector<std::shared_ptr<NotifyStream>> NotifyStreamRegistry::snapshot() const {
    std::lock_guard lock(mutex_);
    return streams_;
}

} // namespace emulator
