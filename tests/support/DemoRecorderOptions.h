#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The recorder emulator's options for the demo's recorder, read from tools/demo-seed/recorder-options.txt as
// scripts/demo reads them (one "--option value" a line), with the demo's files named by their full paths.
// The caller adds the port, the lifetime and what it records.
std::vector<std::string> demoRecorderOptions();

} // namespace testsupport
