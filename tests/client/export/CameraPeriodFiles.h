#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"

namespace exporttest {

// 2024-03-04 09:00:00 to 10:00:00, the recorder's wall clock read as UTC.
constexpr uint32_t kHourStart = 1709542800;
constexpr uint32_t kHourEnd = kHourStart + 3600;

// Serves the camera's recordings from `start` to `end` (seconds since 1970, the recorder's wall clock read as
// UTC) as the backup service looks for them: the camera list of the period names one block list, which lists
// the files, each of `fileBytes` bytes.
void serveCameraPeriod(const testsupport::RecorderEmulatorProcess& emulator, uint32_t start, uint32_t end,
                       int camera, const std::vector<std::string>& files, int fileBytes);

} // namespace exporttest
