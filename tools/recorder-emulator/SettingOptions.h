#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SettingRecord.h"

namespace emulator {

// What the command line says about the settings conversation beyond the stores' seeds: scripted answers to
// setting actions and faults of single entries.
struct SettingOptions {
    // Reply items of an Action 15 Request, by the Request's name, in order.
    std::map<int, std::vector<SettingRecord>> replies;
    // HTTP status of a settings request holding a Request of that (group, uid); uid -1: no uid.
    std::map<std::pair<int, int>, int> statuses;
};

struct EmulatorOptions;

// Options of the settings conversation that the main parser hands on.
bool isSettingOption(const std::string& name);
// Applies one of them; false with `error` set for a bad value or an unreadable file.
bool applySettingOption(const std::string& name, const std::string& value, EmulatorOptions& options,
                        std::string& error);

} // namespace emulator
