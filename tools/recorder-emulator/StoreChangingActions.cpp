#include "StoreChangingActions.h"

namespace emulator {

StoreChangingActions::StoreChangingActions(SettingStore& store)
    : alarmRules_(store), posDevices_(store),
      rows_{
          {[this](const SettingDocument::Request& request) { return alarmRules_.isRuleAction(request); },
           [this](const SettingDocument::Request& request) { return alarmRules_.act(request); }},
          {[this](const SettingDocument::Request& request) { return posDevices_.isDeviceAction(request); },
           [this](const SettingDocument::Request& request) { return posDevices_.act(request); }},
      } {}

std::optional<std::vector<SettingRecord>> StoreChangingActions::act(const SettingDocument::Request& request) {
    for (const Row& row : rows_) {
        if (row.answers(request))
            return row.act(request);
    }
    return std::nullopt;
}

} // namespace emulator
