/*
 * Keeps chosen statuses in a map by Request name, with a mutex around each access. A lookup
 * follows the document's order, so its earliest request with a status decides, not the lowest
 * name.
 */
#include "PtzCommandStatus.h"

namespace emulator {

void PtzCommandStatus::choose(int requestName, int status) {
    std::lock_guard lock(mutex_);
    if (status == 0)
        statuses_.erase(requestName);
    else
        statuses_[requestName] = status;
}

std::optional<int> PtzCommandStatus::of(const SettingDocument& document) const {
    std::lock_guard lock(mutex_);
    for (const SettingDocument::Request& request : document.requests()) {
        auto chosen = statuses_.find(request.name);
        if (chosen != statuses_.end())
            return chosen->second;
    }
    return std::nullopt;
}

} // namespace emulator
