#pragma once

#include <cstdint>

#include "QuorSDK.h"

namespace quorsetting {

// The read and write conversations of one setting id on a settings or PTZ service: what kyvGetSettingInfo
// and kyvSetSettingInfo do.
int readSetting(KyvHandle service, int32_t id, const int32_t* index, void* record);
int writeSetting(KyvHandle service, int32_t id, const int32_t* index, const void* record);

} // namespace quorsetting
