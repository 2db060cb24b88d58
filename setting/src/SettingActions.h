#pragma once

#include <cstdint>

#include "QuorSDK.h"

namespace quorsetting {

// What kyvControlSettingAction does: one action of its code on the service, with the caller's two records.
int runSettingAction(KyvHandle service, int32_t code, void* in, void* out);

} // namespace quorsetting
