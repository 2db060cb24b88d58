#pragma once

#include <vector>

#include "SettingLibraryStandIn.h"

namespace testsupport {

// Scripts the user list on every handle as one account, `userName`, of `cameraCount` cameras of which it may
// view only `viewable`: the rights the connection manager reads after logging in.
void scriptCameraRights(SettingLibraryStandIn& settings, const char* userName, int cameraCount,
                        const std::vector<int>& viewable);

} // namespace testsupport
