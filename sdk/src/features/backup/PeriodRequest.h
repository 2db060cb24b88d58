#pragma once

#include <string>

#include "QuorSDK.h"

namespace Quor::backup {

// The texts a period travels as.
class PeriodRequest {
public:
    // The Item 17 text "1|2|3"; false when it would exceed its 235 characters.
    static bool cameraListText(const KyvBackupPeriod& period, std::string& out);
    // Whether both times have a form with a name (LINUX, WINDOWS, IOS).
    static bool hasNamedTimes(const KyvBackupPeriod& period);
    // "/Quor/BU/list/<start>/<end>/<camera>.m3u8".
    static std::string cameraListPath(const KyvBackupPeriod& period, int32_t camera);
};

} // namespace Quor::backup
