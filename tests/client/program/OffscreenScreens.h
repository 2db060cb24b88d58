#pragma once

#include <QProcessEnvironment>

#include <string>

namespace programtest {

// The environment of a client program on `count` offscreen screens of 1280 x 720 side by side (or all at
// 0,0, as X screens of their own), described by a configuration file written into `folder`, and without a
// system bus to watch.
QProcessEnvironment offscreenScreens(const std::string& folder, int count, bool atOrigin = false);

} // namespace programtest
