/*
 * Offers a Request to four features in a fixed order; the first whose predicate accepts it changes
 * the shared store and supplies the reply.
 */
#include "StoreChangingActions.h"

namespace emulator {

// The rows capture this, so a copied object would call into the original one; that is why copying
// is deleted. The rows refer to the feature members, which are declared, and so constructed,
// before them.
StoreChangingActions::StoreChangingActions(SettingStore& store, const std::string& analogModel)
    : alarmRules_(store), posDevices_(store, {1410001, {1410002}, 4, 14}),
      userAccounts_(store, {4000001, {4100001, 4100002, 4100003, 4100004}, 6, 16}),
      cameraBlocks_(store, analogModel),
      rows_{
          {[this](const SettingDocument::Request& request) { return alarmRules_.isRuleAction(request); },
           [this](const SettingDocument::Request& request) { return alarmRules_.act(request); }},
          {[this](const SettingDocument::Request& request) { return posDevices_.isEntryAction(request); },
           [this](const SettingDocument::Request& request) { return posDevices_.act(request); }},
          {[this](const SettingDocument::Request& request) { return userAccounts_.isEntryAction(request); },
           [this](const SettingDocument::Request& request) { return userAccounts_.act(request); }},
          {[this](const SettingDocument::Request& request) { return cameraBlocks_.isBlockAction(request); },
           [this](const SettingDocument::Request& request) { return cameraBlocks_.act(request); }},
      } {}

std::optional<std::vector<SettingRecord>> StoreChangingActions::act(const SettingDocument::Request& request) {
    for (const Row& row : rows_) {
        if (row.answers(request))
            return row.act(request);
    }
    // No value means that no row answered, which differs from an answer with an empty list of
    // items.
    return std::nullopt;
}

} // namespace emulator
