#pragma once

#include <optional>
#include <vector>

#include "SettingDocument.h"
#include "SettingRecord.h"

namespace emulator {

// The reply to the setting action that reads the recorder's clock (Request 47): the recorder's wall clock
// in seconds since 1970 as an OS time text. None for any other Request.
std::optional<std::vector<SettingRecord>> recorderClockReply(const SettingDocument::Request& request,
                                                             long long recorderSeconds);

} // namespace emulator
