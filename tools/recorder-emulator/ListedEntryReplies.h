#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "SettingDocument.h"
#include "SettingStore.h"

namespace emulator {

// What a recorder does with a list of entries that setting actions add and delete (the POS devices, the
// user accounts): each entry is kept in the store under its id as the uid of its block groups and listed by
// the list group's entry -1 (count, the maximum, and the ids by index). The add action (whose entry the
// Requests 35 of the block groups in the same document fill) gives the new entry the id after the highest
// in use; the delete action names the id. Lives for one document.
class ListedEntryReplies {
public:
    struct Layout {
        int listGroup = 0;
        // The first group holds every entry's id.
        std::vector<int> blockGroups;
        int addRequest = 0;
        int deleteRequest = 0;
    };

    ListedEntryReplies(SettingStore& store, Layout layout) : store_(store), layout_(std::move(layout)) {}

    // A Request of a setting action that these replies answer.
    bool isEntryAction(const SettingDocument::Request& request) const;
    // Answers it, changing the store and the list as the recorder does; the reply items.
    std::vector<SettingRecord> act(const SettingDocument::Request& request);

private:
    bool isBlockGroup(std::optional<int> group) const;
    std::vector<int> entryIds() const;
    int maximumEntries() const;
    std::vector<SettingRecord> add();
    std::vector<SettingRecord> remove(const SettingDocument::Request& request);
    std::vector<SettingRecord> fillAddedEntry(const SettingDocument::Request& request);
    void rewriteList();

    SettingStore& store_;
    const Layout layout_;
    std::optional<int> addedId_;
};

} // namespace emulator
