#pragma once

#include <optional>
#include <vector>

#include "SettingDocument.h"
#include "SettingStore.h"

namespace emulator {

// What a recorder answers about its alarm rules, kept in the store as the entries (uid = alarm id) of the
// rules' blocks: the rule list, and the setting actions that add a rule (Request 1, whose rule the Request 35
// of the same document fills), delete one (Request 11) and send a test e-mail (Request 42). Lives for one
// document.
class AlarmRuleReplies {
public:
    explicit AlarmRuleReplies(SettingStore& store) : store_(store) {}

    // A read of the rule list, when the store holds no list entry of its own.
    bool isListRead(const SettingDocument::Request& request) const;
    // The count, the recorder's maximum and the alarm id of each rule by its index.
    std::vector<SettingRecord> listItems() const;

    // A Request of a setting action that these replies answer.
    bool isRuleAction(const SettingDocument::Request& request) const;
    // Answers it, changing the store as the recorder does; the reply items.
    std::vector<SettingRecord> act(const SettingDocument::Request& request);

private:
    std::vector<int> alarmIds() const;
    std::vector<SettingRecord> add();
    std::vector<SettingRecord> remove(const SettingDocument::Request& request);
    std::vector<SettingRecord> fillAddedRule(const SettingDocument::Request& request);

    SettingStore& store_;
    std::optional<int> addedId_;
};

} // namespace emulator
