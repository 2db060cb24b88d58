#pragma once

#include <cstdint>

namespace quorsetting {

// The recorder's settings that are records of other settings.
constexpr int32_t kStorageId = 1100000;
constexpr int32_t kNetworkId = 1200000;
constexpr int32_t kConfigurationId = 1300000;
constexpr int32_t kPosAndAlarmIoId = 1400000;

} // namespace quorsetting
