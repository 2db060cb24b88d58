#pragma once

#include <string>

namespace testsupport {

// Writes into `folder` the configuration of `count` offscreen screens of width x height side by side, for
// QT_QPA_PLATFORM=offscreen:configfile=<path>, and returns its path.
std::string writeOffscreenScreens(const std::string& folder, int count, int width, int height);

} // namespace testsupport
