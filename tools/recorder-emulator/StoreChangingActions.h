#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "AlarmRuleReplies.h"
#include "ListedEntryReplies.h"
#include "SettingDocument.h"
#include "SettingStore.h"

namespace emulator {

// The setting actions (Action 15) that change the store as a recorder does, one row per feature: the
// alarm rules, the POS devices and the user accounts. A scripted reply for the Request wins over them. Lives for one document.
class StoreChangingActions {
public:
    explicit StoreChangingActions(SettingStore& store);
    StoreChangingActions(const StoreChangingActions&) = delete;
    StoreChangingActions& operator=(const StoreChangingActions&) = delete;

    // The reply items when a row answers the Request, after it has changed the store; none otherwise.
    std::optional<std::vector<SettingRecord>> act(const SettingDocument::Request& request);

    const AlarmRuleReplies& alarmRules() const { return alarmRules_; }

private:
    struct Row {
        std::function<bool(const SettingDocument::Request&)> answers;
        std::function<std::vector<SettingRecord>(const SettingDocument::Request&)> act;
    };

    AlarmRuleReplies alarmRules_;
    ListedEntryReplies posDevices_;
    ListedEntryReplies userAccounts_;
    std::vector<Row> rows_;
};

} // namespace emulator
