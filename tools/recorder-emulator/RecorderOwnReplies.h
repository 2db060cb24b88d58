#pragma once

#include <optional>
#include <vector>

#include "SettingDocument.h"
#include "SettingStore.h"

namespace emulator {

// The setting actions that a recorder answers from what it is rather than from its store: the channel count
// of its device information (Request 52: Item 70 type 14, its cameras) and the disk calculator, which
// reckons with every camera recording RecordedBackup::kBytesPerSecond: the days its disks hold (Request 8,
// from the capacities of the disks of group 1100003), the days a size in GB holds (Request 67, Item 45 in,
// Item 54 out) and the size in GB that a number of days needs (Request 68, Item 54 in, Item 45 out).
class RecorderOwnReplies {
public:
    static constexpr int kDeviceInformation = 52;

    RecorderOwnReplies(const SettingStore& store, int cameras) : store_(store), cameras_(cameras) {}

    // The reply items of the Request; none for one these replies do not answer.
    std::optional<std::vector<SettingRecord>> answer(const SettingDocument::Request& request) const;
    // The items of `own` that `scripted` does not already hold (the same name and attributes), behind it.
    static std::vector<SettingRecord> joined(std::vector<SettingRecord> scripted,
                                             const std::vector<SettingRecord>& own);

private:
    long long bytesPerDay() const;
    long long diskGigabytes() const;

    const SettingStore& store_;
    const int cameras_;
};

} // namespace emulator
