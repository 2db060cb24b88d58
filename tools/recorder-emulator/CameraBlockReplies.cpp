/*
 * Recognises the requests that read or write a camera's setting blocks and carries them out on the
 * setting store. A table ties each block to its query and write numbers; blockOf looks a request
 * up there, for isBlockAction as well as for act. Callers ask isBlockAction first, because act
 * relies on a match. A write is stored Item by Item, except for connection settings that name the
 * analog model, which replace the camera's entry.
 */
#include "CameraBlockReplies.h"

#include <algorithm>

namespace emulator {

// Stays outside the unnamed namespace because the header declares this type in emulator; inside,
// it would be a different type.
struct CameraBlock {
    int block;
    int query;
    int write;
};

namespace {

// A block without a query.
constexpr int kCameraBlockWithoutQuery = -1;

// Each row holds the block, its query and its write: on block 2120001, Request 80 reads and
// Request 93 writes.
constexpr CameraBlock kCameraBlocks[] = {
    {CameraBlockReplies::kConnectionBlock, kCameraBlockWithoutQuery, CameraBlockReplies::kConnectionRequest},
    {2120001, 80, 93},
    {2120002, 81, 94},
    {2120005, 79, 92},
    {2120006, 82, 95},
    {2120007, 72, 84},
    {2120008, 75, 87},
    {2120009, 73, 85},
    {2120010, 71, 83},
    {2120011, 96, 89},
    {2120012, 77, 90},
    {2120013, 78, 91},
    {2120014, 74, 86},
    {2120015, 76, 88},
    {2140000, kCameraBlockWithoutQuery, 102},
    {2140001, 97, 103},
    {2140002, 98, 104},
    {2140003, 101, 107},
    {2140004, 99, 105},
    {2140005, 100, 106},
};

constexpr int kConnectionKindItem = 120;
constexpr int kConnectionNameItem = 69;
constexpr int kConnectionChannelItem = 126;
constexpr int kConnectionModelItem = 66;
constexpr const char* kConnectionTextType = "114";
constexpr const char* kAnalogConnection = "0";

} // namespace

const CameraBlock* CameraBlockReplies::blockOf(const SettingDocument::Request& request) {
    // Establishes that group and uid are present, which act and keepAnalogInput rely on when they
    // dereference them.
    if (!request.group || !request.uid || *request.uid < 0)
        return nullptr;
    // Block and number have to fit together: Request 93 on block 2120002 finds no row, as that
    // block is written with 94.
    for (const CameraBlock& known : kCameraBlocks)
        if (known.block == *request.group && (request.name == known.write || request.name == known.query))
            return &known;
    return nullptr;
}

bool CameraBlockReplies::isBlockAction(const SettingDocument::Request& request) const {
    return blockOf(request) != nullptr;
}

std::vector<SettingRecord> CameraBlockReplies::act(const SettingDocument::Request& request) {
    // Dereferenced without a check, so this may be called only for a request that isBlockAction
    // accepts.
    const CameraBlock& known = *blockOf(request);
    const int block = known.block;
    const int camera = *request.uid;
    if (request.name == known.query)
        return store_.entry(block, camera);
    // Has to come before the general write, which would store the model and the other Items as
    // sent.
    if (namesAnalogInput(request)) {
        keepAnalogInput(request);
        return {};
    }
    // Nothing is erased first, so this loop does not remove stored Items that the request leaves
    // out.
    for (const SettingDocument::Item& item : request.items)
        store_.write(SettingRecord{block, camera, item.name, item.attributes, item.text});
    return {};
}

bool CameraBlockReplies::namesAnalogInput(const SettingDocument::Request& request) const {
    // With no analog model configured nothing matches, not even an Item with an empty model text.
    // Otherwise the text must be equal and the type must be the Item's sole attribute.
    return request.name == kConnectionRequest && !analogModel_.empty() &&
           std::any_of(request.items.begin(), request.items.end(), [this](const SettingDocument::Item& item) {
               return item.name == kConnectionModelItem && item.text == analogModel_ &&
                      item.attributes == SettingRecord::Attributes{{"type", kConnectionTextType}};
           });
}

void CameraBlockReplies::keepAnalogInput(const SettingDocument::Request& request) {
    const int camera = *request.uid;
    // Erasing comes first so that address, protocol and model of an earlier connection vanish. The
    // kind is then set here, whatever kind the request carries, and only name and channel are
    // taken over from it.
    store_.erase(*request.group, camera);
    store_.write(SettingRecord{*request.group, camera, kConnectionKindItem, {}, kAnalogConnection});
    for (const SettingDocument::Item& item : request.items)
        if (item.name == kConnectionNameItem || item.name == kConnectionChannelItem)
            store_.write(SettingRecord{*request.group, camera, item.name, item.attributes, item.text});
}

} // namespace emulator
