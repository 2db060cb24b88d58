/*
 * Turns item kinds into picture names and device records into settings keys. The pictures come
 * from two tables indexed by kind behind one range check, while the keys are built case by case
 * from the record's numbers.
 */
#include "interface/emap/EmapItemKinds.h"

#include <array>

#include "interface/emap/EmapItemData.h"

namespace {

// The position in the table is the kind, so the order must follow the constants of EmapItemData.
// Kinds 7 and 8 reuse the pictures of 5 and 6.
constexpr std::array<const char*, EmapItemData::kKindCount> kIconPictureNames = {
    "emap", "remap", "dvr", "cameral", "ipcameral", "sensor", "relay", "sensor", "relay"};
constexpr std::array<const char*, EmapItemData::kKindCount> kTreePictureNames = {
    "emap", "remap", "dvr", "camera", "ipcamera", "sensor", "relay", "sensor", "relay"};

QString emapPictureNameIn(const std::array<const char*, EmapItemData::kKindCount>& names, int type) {
    if (type < 0 || type >= EmapItemData::kKindCount) {
        return {};
    }
    return QString::fromLatin1(names[static_cast<size_t>(type)]);
}

} // namespace

QString EmapItemKinds::iconPictureName(int type) {
    return emapPictureNameIn(kIconPictureNames, type);
}

QString EmapItemKinds::treePictureName(int type) {
    return emapPictureNameIn(kTreePictureNames, type);
}

QString EmapItemKinds::treePicturePath(int type) {
    return QStringLiteral("./images/emap/%1.png").arg(treePictureName(type));
}

// An IP camera's sensor needs both numbers: ID 3 with SubID 2 gives "IPCAMIO/IndexSensor3_2".
QString EmapItemKinds::deviceIndexKey(const EmapItemData& device) {
    switch (device.Type) {
    case EmapItemData::kCamera:
    case EmapItemData::kIpCamera:
        return QStringLiteral("Camera/Index%1").arg(device.ID);
    case EmapItemData::kSensor:
        return QStringLiteral("Sensor/Index%1").arg(device.SubID);
    case EmapItemData::kRelay:
        return QStringLiteral("Relay/Index%1").arg(device.SubID);
    case EmapItemData::kIpCameraSensor:
        return QStringLiteral("IPCAMIO/IndexSensor%1_%2").arg(device.ID).arg(device.SubID);
    case EmapItemData::kIpCameraRelay:
        return QStringLiteral("IPCAMIO/IndexRelay%1_%2").arg(device.ID).arg(device.SubID);
    default:
        return {};
    }
}

// Relies on the device kinds being numbered without a gap.
bool EmapItemKinds::isDevice(int type) {
    return type >= EmapItemData::kCamera && type <= EmapItemData::kIpCameraRelay;
}
