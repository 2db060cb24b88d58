#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AlarmRuleReplies.h"
#include "CameraBlockReplies.h"
#include "ListedEntryReplies.h"
#include "SettingDocument.h"
#include "SettingStore.h"

namespace emulator {

// The setting actions (Action 15) that change the store as a recorder does, one row per feature: the
// alarm rules, the POS devices, the user accounts and the cameras' blocks. A scripted reply for the Request
// wins over them. Every row answers only Request names that isRecorderAction knows, which is what lets
// SettingResponder::knowsAll accept them. Lives for one document.
class StoreChangingActions {
public:
    // `analogModel`: the model the recorder gives its analog inputs (empty: none).
    StoreChangingActions(SettingStore& store, const std::string& analogModel);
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
    CameraBlockReplies cameraBlocks_;
    std::vector<Row> rows_;
};

} // namespace emulator
