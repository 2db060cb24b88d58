#pragma once

#include <string>

namespace testsupport {

// Writes into `folder` the configuration of `count` offscreen screens of width x height side by side, for
// QT_QPA_PLATFORM=offscreen:configfile=<path>, and returns its path. With `atOrigin` every screen starts at
// 0,0, as monitors that are X screens of their own do.
std::string writeOffscreenScreens(const std::string& folder, int count, int width, int height,
                                  bool atOrigin = false);

// Runs the tests of this test program that match the gtest filter again in a process of their own on the
// screens of the configuration file, with one more environment variable when it is named; true when they
// passed.
bool runTestsOnOffscreenScreens(const std::string& configFile, const std::string& filter,
                                const std::string& variable = std::string(),
                                const std::string& value = std::string());

} // namespace testsupport
