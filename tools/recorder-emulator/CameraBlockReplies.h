#pragma once

#include <string>
#include <utility>
#include <vector>

#include "SettingDocument.h"
#include "SettingStore.h"

namespace emulator {

struct CameraBlock;

// The setting actions that write and read a camera's blocks: the connection settings the camera status page
// applies (Request 45 on block 2100001) and the advanced blocks of an IP camera (2120001 to 2140005), each
// with a write Request and, but for 2140000, a query Request. A write keeps its Items in the store as the
// entry (block, camera), as a write Request 35 does; a query answers that entry, so what a camera tab
// applied comes back when the tab is opened again. The Request carries the block as its group and the camera
// as its uid. Connection settings that name the recorder's analog model make the camera an analog input
// again: the recorder keeps its name and video channel and marks it analog (Item 120 = 0), without address,
// protocol or model.
class CameraBlockReplies {
public:
    // The Request that applies a camera's connection settings.
    static constexpr int kConnectionRequest = 45;
    // The block of a camera's connection settings.
    static constexpr int kConnectionBlock = 2100001;

    // `analogModel`: the model the recorder gives its analog inputs (empty: it has none).
    CameraBlockReplies(SettingStore& store, std::string analogModel)
        : store_(store), analogModel_(std::move(analogModel)) {}

    // A write or query of a camera block: its Request name fits its group and it names a camera.
    bool isBlockAction(const SettingDocument::Request& request) const;
    // The reply items: none for a write (which the store keeps), the stored entry for a query.
    std::vector<SettingRecord> act(const SettingDocument::Request& request);

private:
    // The row of the block a write or query Request names; null for any other Request.
    static const CameraBlock* blockOf(const SettingDocument::Request& request);
    bool namesAnalogInput(const SettingDocument::Request& request) const;
    void keepAnalogInput(const SettingDocument::Request& request);

    SettingStore& store_;
    const std::string analogModel_;
};

} // namespace emulator
