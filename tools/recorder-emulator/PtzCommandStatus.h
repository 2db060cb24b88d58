#pragma once

#include <map>
#include <mutex>
#include <optional>

#include "SettingDocument.h"

namespace emulator {

// The HTTP statuses a test has chosen for PTZ commands (Action 6 of "/Quor/PTZService"), by Request name.
// Any thread.
class PtzCommandStatus {
public:
    // A status of 0 goes back to the normal answer.
    void choose(int requestName, int status);
    // The chosen status of the first Request of the document that has one.
    std::optional<int> of(const SettingDocument& document) const;

private:
    mutable std::mutex mutex_;
    std::map<int, int> statuses_;
};

} // namespace emulator
