/*
 * Answers the setting requests that add, fill and delete POS devices by changing entries in a
 * store it only refers to. An add remembers its new id in addedId_, and later writes to the device
 * group go to that device, so requests must come in document order. After an add or a delete the
 * list entry is rebuilt from the device entries, which keeps its count and ids in step with them.
 */
#include "PosDeviceReplies.h"

#include <algorithm>
#include <string>

#include "ReplyItem.h"
#include "TextFields.h"

namespace emulator {

namespace {

constexpr int kPosListGroup = 1410001;
constexpr int kPosDeviceGroup = 1410002;
constexpr int kAddDevice = 4;
constexpr int kDeleteDevice = 14;
constexpr int kPosCountItem = 70;
constexpr int kPosMaximumItem = 62;
constexpr int kPosIdItem = 121;
constexpr int kPosResultItem = 26;
// A recorder without a maximum in its list takes this many.
constexpr int kDefaultMaximumDevices = 16;

} // namespace

// A write to the device group counts only once an add has succeeded; until then addedId_ is empty
// and the answer is false.
bool PosDeviceReplies::isDeviceAction(const SettingDocument::Request& request) const {
    return request.name == kAddDevice || request.name == kDeleteDevice ||
           (request.name == SettingDocument::kWriteRequest && request.group == kPosDeviceGroup && addedId_);
}

// Call this only after isDeviceAction() returned true: the default branch dereferences addedId_,
// which must be set by then.
std::vector<SettingRecord> PosDeviceReplies::act(const SettingDocument::Request& request) {
    switch (request.name) {
    case kAddDevice:
        return add();
    case kDeleteDevice:
        return remove(request);
    default:
        return fillAddedDevice(request);
    }
}

std::vector<int> PosDeviceReplies::deviceIds() const {
    std::vector<int> ids = store_.uids(kPosDeviceGroup);
    // Uid -1 is dropped so that it counts neither towards the maximum nor as an id.
    ids.erase(std::remove(ids.begin(), ids.end(), -1), ids.end());
    return ids;
}

int PosDeviceReplies::maximumDevices() const {
    const std::vector<SettingRecord> maximum = store_.items(kPosListGroup, -1, kPosMaximumItem);
    int value = 0;
    return !maximum.empty() && TextFields::parseInt(maximum.front().text, value) ? value
                                                                                 : kDefaultMaximumDevices;
}

// The new device takes the id after the highest one in use; a full list takes none.
std::vector<SettingRecord> PosDeviceReplies::add() {
    const std::vector<int> ids = deviceIds();
    if (static_cast<int>(ids.size()) >= maximumDevices())
        return {replyItem(kPosResultItem, 0)};
    // Gaps are not filled: ids 1, 2 and 5 give 6. A second add moves addedId_ on, so the writes
    // after it fill the newer device.
    addedId_ = ids.empty() ? 1 : *std::max_element(ids.begin(), ids.end()) + 1;
    // The id item must be stored before rewriteList(), which reads the ids back from the store.
    store_.write(SettingRecord{kPosDeviceGroup, *addedId_, kPosIdItem, {}, std::to_string(*addedId_)});
    rewriteList();
    return {replyItem(kPosIdItem, *addedId_)};
}

std::vector<SettingRecord> PosDeviceReplies::remove(const SettingDocument::Request& request) {
    const auto idItem =
        std::find_if(request.items.begin(), request.items.end(),
                     [](const SettingDocument::Item& item) { return item.name == kPosIdItem; });
    int id = 0;
    const std::vector<int> ids = deviceIds();
    // A missing, unreadable or unknown id is answered with result 0 and leaves the store
    // untouched.
    if (idItem == request.items.end() || !TextFields::parseInt(idItem->text, id) ||
        std::find(ids.begin(), ids.end(), id) == ids.end())
        return {replyItem(kPosResultItem, 0)};
    store_.erase(kPosDeviceGroup, id);
    rewriteList();
    return {replyItem(kPosResultItem, 1)};
}

// The device's id is the recorder's, whatever the written record says.
std::vector<SettingRecord> PosDeviceReplies::fillAddedDevice(const SettingDocument::Request& request) {
    for (const SettingDocument::Item& item : request.items) {
        if (item.name != kPosIdItem)
            store_.write(SettingRecord{kPosDeviceGroup, *addedId_, item.name, item.attributes, item.text});
    }
    return {};
}

// The list entry keeps its other items; the count and the ids by index follow the devices.
void PosDeviceReplies::rewriteList() {
    // Copied before the erase below, or the items to keep, such as the maximum, would be lost.
    std::vector<SettingRecord> kept = store_.entry(kPosListGroup, -1);
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [](const SettingRecord& item) {
                                  return item.item == kPosCountItem || item.item == kPosIdItem;
                              }),
               kept.end());
    store_.erase(kPosListGroup, -1);
    const std::vector<int> ids = deviceIds();
    store_.write(SettingRecord{kPosListGroup, -1, kPosCountItem, {}, std::to_string(ids.size())});
    for (const SettingRecord& item : kept)
        store_.write(item);
    // Devices 3 and 7 give a count of 2, then id 3 with index 0 and id 7 with index 1.
    for (size_t index = 0; index < ids.size(); ++index)
        store_.write(SettingRecord{
            kPosListGroup, -1, kPosIdItem, {{"index", std::to_string(index)}}, std::to_string(ids[index])});
}

} // namespace emulator
