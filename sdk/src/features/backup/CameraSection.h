#pragma once

#include <string>

#include "QuorSDK.h"

namespace Quor::backup {

// The "backup.ini" section a camera-list entry describes.
class CameraSection {
public:
    // "[Camera<N>]\n\tstartTime=<A>\n\tendTime=<B>\n\n" for an entry of the form
    // "/Quor/BU/B/<form>-<A>-<x>/<form>-<B>-<x>/<N>.<extension>", the times kept within the period;
    // empty for an entry of any other form.
    static std::string of(const std::string& entry, const KyvBackupPeriod& period);
};

} // namespace Quor::backup
