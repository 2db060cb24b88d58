/*
 * Maps the numbered XML Items of the camera and settings records to struct fields and back. A
 * search reply needs only storeCameraItem; an active-IP reply goes through storeActiveIpItem,
 * which tries the camera fields first and then the settings, where some Items are told apart by
 * their `type` or `unit`. writeActiveIp produces the same Items with the same attributes, so a
 * change to a name or type must be made for both directions. Nothing is kept between calls: the
 * records belong to the caller.
 */
#include "IpCamRecordItems.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "generic/http_Socket/Base64.h"

namespace Quor {

namespace {

constexpr int32_t kAddressItem = 55;
constexpr int32_t kPortItem = 86;
constexpr int32_t kItem60 = 60;
constexpr int32_t kProtocolItem = 124;
constexpr int32_t kModelItem = 66;
constexpr int32_t kItem71 = 71;
constexpr int32_t kCameraNumberItem = 121;
constexpr int32_t kItem105 = 105;
constexpr int32_t kItem38 = 38;
constexpr int32_t kUserIdItem = 123;
constexpr int32_t kPasswordItem = 75;
constexpr int32_t kAddressingItem = 65;
constexpr int32_t kGatewayItem = 47;
constexpr int32_t kMaskItem = 61;
constexpr int32_t kInterfaceItem = 158;
constexpr int32_t kItem159 = 159;
constexpr int32_t kBlockItem = 26;

// Item 120 appears three times in one document, and only these types tell the camera's value (132)
// from the two settings values (130 and 131).
constexpr int32_t kCameraType = 132;
constexpr int32_t kSettingsTypeA = 130;
constexpr int32_t kSettingsTypeB = 131;
constexpr int32_t kItem38Type = 7;
constexpr int32_t kBlockUnit = 8;
// The longest Base64 text read for the block.
constexpr size_t kBlockTextSize = 2920;

// The length is bounded by the array, so a field filled to its last byte without a terminator is
// still read correctly: a char[4] holding "abcd" gives four characters.
template <size_t N>
std::string textOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

void addText(XmlMessageWriter& writer, int32_t name, const std::string& text) {
    writer.beginItem(name);
    writer.closeWithText(text.c_str());
}

// A negative type means that no `type` attribute is written; 0 would be written.
void addInt(XmlMessageWriter& writer, int32_t name, int32_t value, int32_t type = -1) {
    writer.beginItem(name);
    if (type >= 0)
        writer.addIntAttribute("type", type);
    writer.closeWithInt(value);
}

void storeBlock(uint8_t (&block)[Base64::kBlockSize], const XmlMessageReader& reader) {
    std::string text(kBlockTextSize, '\0');
    reader.copyText(text.data(), text.size());
    // The buffer starts as 2920 zero bytes; cutting it at the first zero keeps the unused tail
    // away from the decoder.
    text.resize(std::strlen(text.c_str()));
    Base64::decode(text, block, sizeof block);
}

// Handles the settings Items whose name alone identifies the field. True means the Item is dealt
// with and needs no look at its attributes.
bool storeSettingsText(IpCamActiveIpInfo& settings, int32_t itemName, const XmlMessageReader& reader) {
    switch (itemName) {
    case kUserIdItem:
        reader.copyText(settings.userId, sizeof settings.userId);
        return true;
    case kPasswordItem:
        reader.copyText(settings.password, sizeof settings.password);
        return true;
    case kGatewayItem:
        reader.copyText(settings.gateway, sizeof settings.gateway);
        return true;
    case kMaskItem:
        reader.copyText(settings.mask, sizeof settings.mask);
        return true;
    case kInterfaceItem:
        reader.copyText(settings.interfaceName, sizeof settings.interfaceName);
        return true;
    default:
        return false;
    }
}

// Chooses the target of an item 120 by its type, for instance 131 for item120ValueB. Null for
// another type makes the caller leave both records as they are.
int32_t* item120Field(const IpCamActiveIpRequest& request, int32_t type) {
    switch (type) {
    case kCameraType:
        return &request.camera->item120Value;
    case kSettingsTypeA:
        return &request.settings->item120ValueA;
    case kSettingsTypeB:
        return &request.settings->item120ValueB;
    default:
        return nullptr;
    }
}

void storeSettingsItem(const IpCamActiveIpRequest& request, int32_t itemName, const XmlMessageReader& reader) {
    IpCamActiveIpInfo& settings = *request.settings;
    if (storeSettingsText(settings, itemName, reader))
        return;
    const int32_t type = reader.getIntAttribute("type");
    switch (itemName) {
    case IpCamRecordItems::kItem120:
        if (int32_t* field = item120Field(request, type))
            reader.readInt(*field);
        break;
    case kItem105:
        // An Item with a known name but another type is skipped, leaving the field unchanged; item
        // 38 and the block follow the same rule with type 7 and unit 8.
        if (type == kSettingsTypeA)
            reader.readInt(settings.item105Value);
        break;
    case kItem38:
        if (type == kItem38Type)
            reader.readInt(settings.item38Value);
        break;
    case kAddressingItem:
        reader.readInt(settings.addressing);
        break;
    case kItem159:
        reader.readInt(settings.item159Value);
        break;
    case kBlockItem:
        if (reader.getIntAttribute("unit") == kBlockUnit)
            storeBlock(settings.dataBlock, reader);
        break;
    default:
        break;
    }
}

} // namespace

bool IpCamRecordItems::isCameraItem(int32_t itemName) {
    return std::find(std::begin(kCameraItems), std::end(kCameraItems), itemName) != std::end(kCameraItems);
}

// The cases must match kCameraItems, because the one-by-one search counts the true results to know
// when a camera is complete. Text is copied with the size of its field as the limit.
bool IpCamRecordItems::storeCameraItem(IpCamSearchResult& camera, int32_t itemName, const XmlMessageReader& reader) {
    switch (itemName) {
    case kAddressItem:
        reader.copyText(camera.address, sizeof camera.address);
        return true;
    case kPortItem:
        reader.readInt(camera.port);
        return true;
    case kItem60:
        reader.copyText(camera.item60Text, sizeof camera.item60Text);
        return true;
    case kProtocolItem:
        reader.copyText(camera.protocol, sizeof camera.protocol);
        return true;
    case kModelItem:
        reader.copyText(camera.model, sizeof camera.model);
        return true;
    case kItem120:
        reader.readInt(camera.item120Value);
        return true;
    case kItem71:
        reader.copyText(camera.item71Text, sizeof camera.item71Text);
        return true;
    default:
        return false;
    }
}

void IpCamRecordItems::storeActiveIpItem(const IpCamActiveIpRequest& request, int32_t itemName,
                                         const XmlMessageReader& reader) {
    // Item 120 must bypass storeCameraItem, which ignores the type: otherwise all three values
    // would land in the camera's field, each overwriting the one before, and the settings would
    // get none.
    if (itemName != kItem120 && storeCameraItem(*request.camera, itemName, reader))
        return;
    storeSettingsItem(request, itemName, reader);
}

// Every field of both records is sent, whether the caller changed it or not, so the records should
// be filled completely beforehand, for example by a read.
void IpCamRecordItems::writeActiveIp(XmlMessageWriter& writer, int32_t cameraNumber,
                                     const IpCamActiveIpRequest& request) {
    const IpCamSearchResult& camera = *request.camera;
    const IpCamActiveIpInfo& settings = *request.settings;
    addText(writer, kAddressItem, textOf(camera.address));
    addInt(writer, kPortItem, camera.port);
    addText(writer, kItem60, textOf(camera.item60Text));
    addText(writer, kProtocolItem, textOf(camera.protocol));
    addText(writer, kModelItem, textOf(camera.model));
    // First of the three item 120 values; the settings' two follow further down with types 130 and
    // 131.
    addInt(writer, kItem120, camera.item120Value, kCameraType);
    addText(writer, kItem71, textOf(camera.item71Text));
    addInt(writer, kCameraNumberItem, cameraNumber, kSettingsTypeA);
    addInt(writer, kItem105, settings.item105Value, kSettingsTypeA);
    addInt(writer, kItem120, settings.item120ValueA, kSettingsTypeA);
    addInt(writer, kItem38, settings.item38Value, kItem38Type);
    addText(writer, kUserIdItem, textOf(settings.userId));
    addText(writer, kPasswordItem, textOf(settings.password));
    addInt(writer, kItem120, settings.item120ValueB, kSettingsTypeB);
    addInt(writer, kAddressingItem, settings.addressing);
    addText(writer, kGatewayItem, textOf(settings.gateway));
    addText(writer, kMaskItem, textOf(settings.mask));
    addText(writer, kInterfaceItem, textOf(settings.interfaceName));
    addInt(writer, kItem159, settings.item159Value);
    writer.beginItem(kBlockItem);
    writer.addIntAttribute("unit", kBlockUnit);
    // The fixed-extent span ties the field's size to Base64::kBlockSize, and the whole block is
    // encoded whatever it holds. The temporary string lives until the call returns, so its c_str()
    // stays valid throughout.
    writer.closeWithText(Base64::encodeToString(std::span<const uint8_t, Base64::kBlockSize>(settings.dataBlock)).c_str());
}

} // namespace Quor
