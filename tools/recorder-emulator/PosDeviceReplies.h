#pragma once

#include <optional>
#include <vector>

#include "SettingDocument.h"
#include "SettingStore.h"

namespace emulator {

// What a recorder does with its POS devices, kept in the store as the entries (uid = device id) of group
// 1410002 and listed by the entry 1410001 (count and ids by index): the setting actions that add a device
// (Request 4, whose device the Requests 35 of group 1410002 in the same document fill) and delete one
// (Request 14). Lives for one document.
class PosDeviceReplies {
public:
    explicit PosDeviceReplies(SettingStore& store) : store_(store) {}

    // A Request of a setting action that these replies answer.
    bool isDeviceAction(const SettingDocument::Request& request) const;
    // Answers it, changing the store and the device list as the recorder does; the reply items.
    std::vector<SettingRecord> act(const SettingDocument::Request& request);

private:
    std::vector<int> deviceIds() const;
    int maximumDevices() const;
    std::vector<SettingRecord> add();
    std::vector<SettingRecord> remove(const SettingDocument::Request& request);
    std::vector<SettingRecord> fillAddedDevice(const SettingDocument::Request& request);
    void rewriteList();

    SettingStore& store_;
    std::optional<int> addedId_;
};

} // namespace emulator
