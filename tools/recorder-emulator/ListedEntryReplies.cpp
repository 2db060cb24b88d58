/*
 * Answers the setting actions that add, fill and delete entries, by editing the shared setting
 * store directly. A caller asks isEntryAction first and passes only accepted requests to act,
 * which picks the matching handler. An add remembers its new id in this object, and later write
 * requests of the same document go to that id. Adding and deleting both end by rebuilding the list
 * entry from the ids the store then holds.
 */
#include "ListedEntryReplies.h"

#include <algorithm>
#include <string>

#include "ReplyItem.h"
#include "TextFields.h"

namespace emulator {

namespace {

constexpr int kListedCountItem = 70;
constexpr int kListedMaximumItem = 62;
constexpr int kListedIdItem = 121;
constexpr int kListedResultItem = 26;
// A recorder without a maximum in its list takes this many.
constexpr int kDefaultMaximumEntries = 16;

} // namespace

bool ListedEntryReplies::isEntryAction(const SettingDocument::Request& request) const {
    // A write to a block group belongs here only once an add has succeeded. This check also
    // guarantees that fillAddedEntry finds both a group and an added id to dereference.
    return request.name == layout_.addRequest || request.name == layout_.deleteRequest ||
           (request.name == SettingDocument::kWriteRequest && isBlockGroup(request.group) && addedId_);
}

std::vector<SettingRecord> ListedEntryReplies::act(const SettingDocument::Request& request) {
    if (request.name == layout_.addRequest)
        return add();
    if (request.name == layout_.deleteRequest)
        return remove(request);
    return fillAddedEntry(request);
}

bool ListedEntryReplies::isBlockGroup(std::optional<int> group) const {
    return group && std::find(layout_.blockGroups.begin(), layout_.blockGroups.end(), *group) !=
                        layout_.blockGroups.end();
}

std::vector<int> ListedEntryReplies::entryIds() const {
    std::vector<int> ids = store_.uids(layout_.blockGroups.front());
    // Uid -1 is not an entry id, so it must not count towards the maximum or appear in the list.
    ids.erase(std::remove(ids.begin(), ids.end(), -1), ids.end());
    return ids;
}

int ListedEntryReplies::maximumEntries() const {
    const std::vector<SettingRecord> maximum = store_.items(layout_.listGroup, -1, kListedMaximumItem);
    int value = 0;
    // A maximum that is absent or does not parse as a number falls back to the default of 16.
    return !maximum.empty() && TextFields::parseInt(maximum.front().text, value) ? value : kDefaultMaximumEntries;
}

// A full list takes no new entry.
std::vector<SettingRecord> ListedEntryReplies::add() {
    const std::vector<int> ids = entryIds();
    if (static_cast<int>(ids.size()) >= maximumEntries())
        return {replyItem(kListedResultItem, 0)};
    // Gaps are not reused: with ids 1, 2 and 5 in use the new entry gets 6, and the first entry of
    // an empty list gets 1.
    addedId_ = ids.empty() ? 1 : *std::max_element(ids.begin(), ids.end()) + 1;
    // The id record has to be in the store before rewriteList runs, because that reads the ids
    // back from the store.
    store_.write(SettingRecord{layout_.blockGroups.front(), *addedId_, kListedIdItem, {}, std::to_string(*addedId_)});
    rewriteList();
    return {replyItem(kListedIdItem, *addedId_)};
}

std::vector<SettingRecord> ListedEntryReplies::remove(const SettingDocument::Request& request) {
    const auto idItem =
        std::find_if(request.items.begin(), request.items.end(),
                     [](const SettingDocument::Item& item) { return item.name == kListedIdItem; });
    int id = 0;
    const std::vector<int> ids = entryIds();
    // A request without an id, with an unreadable one or with one not in use gets result 0 and
    // leaves the store untouched.
    if (idItem == request.items.end() || !TextFields::parseInt(idItem->text, id) ||
        std::find(ids.begin(), ids.end(), id) == ids.end())
        return {replyItem(kListedResultItem, 0)};
    // The entry is spread over all block groups under the same uid, so each group is cleared
    // before the list is rebuilt.
    for (int group : layout_.blockGroups)
        store_.erase(group, id);
    rewriteList();
    return {replyItem(kListedResultItem, 1)};
}

// The entry's id is the recorder's, whatever the written record says.
std::vector<SettingRecord> ListedEntryReplies::fillAddedEntry(const SettingDocument::Request& request) {
    // Writing the id item from the request would make the stored id differ from the uid that the
    // entry is filed under.
    for (const SettingDocument::Item& item : request.items) {
        if (item.name != kListedIdItem)
            store_.write(SettingRecord{*request.group, *addedId_, item.name, item.attributes, item.text});
    }
    return {};
}

// The list entry keeps its other items; the count and the ids by index follow the entries.
void ListedEntryReplies::rewriteList() {
    // The other items, such as the maximum, are copied out first because the erase below empties
    // the whole list entry.
    std::vector<SettingRecord> kept = store_.entry(layout_.listGroup, -1);
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [](const SettingRecord& item) {
                                  return item.item == kListedCountItem || item.item == kListedIdItem;
                              }),
               kept.end());
    store_.erase(layout_.listGroup, -1);
    const std::vector<int> ids = entryIds();
    store_.write(SettingRecord{layout_.listGroup, -1, kListedCountItem, {}, std::to_string(ids.size())});
    for (const SettingRecord& item : kept)
        store_.write(item);
    // Indexes run from 0 without gaps whatever the ids are: ids 1 and 3 give a count of 2, index 0
    // with 1 and index 1 with 3.
    for (size_t index = 0; index < ids.size(); ++index)
        store_.write(SettingRecord{
            layout_.listGroup, -1, kListedIdItem, {{"index", std::to_string(index)}}, std::to_string(ids[index])});
}

} // namespace emulator
