/*
 * Answers rule requests from the setting store, where a rule is no object of its own but a set of
 * entries that share its alarm id across several groups. The ids are read from the header group
 * each time, so the list and the actions follow the store's present state. Callers ask isListRead
 * or isRuleAction first and then call listItems or act. The one state kept between requests is the
 * id handed out by an add, which ties later write requests to the new rule.
 */
#include "AlarmRuleReplies.h"

#include <algorithm>
#include <string>

#include "ReplyItem.h"
#include "TextFields.h"

namespace emulator {

namespace {

constexpr int kListGroup = 3000001;
constexpr int kRuleHeaderGroup = 3100001;
constexpr int kAddRule = 1;
constexpr int kDeleteRule = 11;
constexpr int kTestMail = 42;
constexpr int kCountItem = 70;
constexpr int kMaximumItem = 62;
constexpr int kIdItem = 121;
constexpr int kResultItem = 26;
constexpr int kMaximumRules = 32;

// The blocks of one rule, each an entry of its own group.
constexpr int kRuleGroups[] = {3100001, 3100002, 3100003, 3110001, 3110002, 3111001, 3111002, 3111003,
                               3120001, 3120002, 3120003, 3120004, 3120005, 3120006, 3120007, 3120008,
                               3120009, 3120010, 3121001, 3121002, 3121003, 3121004};

} // namespace

bool AlarmRuleReplies::isListRead(const SettingDocument::Request& request) const {
    return request.group == kListGroup && store_.uids(kListGroup).empty();
}

// With rules 1 and 4 stored, the items are a count of 2, the maximum of 32, then id 1 at index 0
// and id 4 at index 1.
std::vector<SettingRecord> AlarmRuleReplies::listItems() const {
    const std::vector<int> ids = alarmIds();
    std::vector<SettingRecord> items{replyItem(kCountItem, static_cast<int>(ids.size())),
                                     replyItem(kMaximumItem, kMaximumRules)};
    for (size_t index = 0; index < ids.size(); ++index)
        items.push_back(replyItem(kIdItem, ids[index], {{"index", std::to_string(index)}}));
    return items;
}

// A write request belongs to the rules only after an add was answered by this same object; before
// that it is not claimed.
bool AlarmRuleReplies::isRuleAction(const SettingDocument::Request& request) const {
    return request.name == kAddRule || request.name == kDeleteRule || request.name == kTestMail ||
           (request.name == SettingDocument::kWriteRequest && addedId_);
}

std::vector<SettingRecord> AlarmRuleReplies::act(const SettingDocument::Request& request) {
    switch (request.name) {
    case kAddRule:
        return add();
    case kDeleteRule:
        return remove(request);
    case kTestMail:
        return {replyItem(kResultItem, 1)};
    default:
        // Reached by write requests. It relies on isRuleAction having been true, as the id it uses
        // is empty until an add.
        return fillAddedRule(request);
    }
}

std::vector<int> AlarmRuleReplies::alarmIds() const {
    std::vector<int> ids = store_.uids(kRuleHeaderGroup);
    // Entries under uid -1 belong to no rule, so they are neither counted nor listed.
    ids.erase(std::remove(ids.begin(), ids.end(), -1), ids.end());
    return ids;
}

// The new rule takes the id after the highest one in use.
std::vector<SettingRecord> AlarmRuleReplies::add() {
    const std::vector<int> ids = alarmIds();
    // Ids 1, 2 and 5 give 6, so gaps are not filled, and an empty store gives 1. Nothing is stored
    // yet: the rule enters the list once a write request fills its header group.
    addedId_ = ids.empty() ? 1 : *std::max_element(ids.begin(), ids.end()) + 1;
    return {replyItem(kIdItem, *addedId_)};
}

std::vector<SettingRecord> AlarmRuleReplies::remove(const SettingDocument::Request& request) {
    const auto idItem = std::find_if(request.items.begin(), request.items.end(),
                                     [](const SettingDocument::Item& item) { return item.name == kIdItem; });
    int id = 0;
    const std::vector<int> ids = alarmIds();
    // A missing id item, text that is no number and an id not in use all get result 0 and leave
    // the store as it was.
    if (idItem == request.items.end() || !TextFields::parseInt(idItem->text, id) ||
        std::find(ids.begin(), ids.end(), id) == ids.end())
        return {replyItem(kResultItem, 0)};
    for (int group : kRuleGroups)
        store_.erase(group, id);
    return {replyItem(kResultItem, 1)};
}

// Stores each item under the request's group, or group 0 if it names none, with the new id as uid.
// The id stays set, so further write requests can fill other blocks of the same rule. The reply
// has no items.
std::vector<SettingRecord> AlarmRuleReplies::fillAddedRule(const SettingDocument::Request& request) {
    for (const SettingDocument::Item& item : request.items)
        store_.write(
            SettingRecord{request.group.value_or(0), *addedId_, item.name, item.attributes, item.text});
    return {};
}

} // namespace emulator
