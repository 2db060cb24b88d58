#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The camera ("uid") of every read of a camera's settings block (groups 2100001 and beyond) in these bodies
// of settings requests, in their order.
std::vector<int> settingReadCameras(const std::vector<std::string>& requests);

} // namespace testsupport
