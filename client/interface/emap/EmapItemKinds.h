#pragma once

#include <QString>

struct EmapItemData;

// What the item kinds (EmapItemData::Type) name: their pictures under "./images/emap/" and the device-index
// key under which a recorder's store keeps the map a device stands on.
class EmapItemKinds {
public:
    // The map icons' picture name ("cameral" and "ipcameral" for the cameras); empty outside 0 to 8.
    static QString iconPictureName(int type);
    // The trees' picture name ("camera" and "ipcamera" for the cameras); empty outside 0 to 8.
    static QString treePictureName(int type);
    // "./images/emap/<tree picture name>.png".
    static QString treePicturePath(int type);
    // "Camera/Index<ID>", "Sensor/Index<SubID>", "Relay/Index<SubID>", "IPCAMIO/IndexSensor<ID>_<SubID>" or
    // "IPCAMIO/IndexRelay<ID>_<SubID>"; empty for the maps and the recorder.
    static QString deviceIndexKey(const EmapItemData& device);
    // Whether the kind is a camera, sensor or relay (3 to 8).
    static bool isDevice(int type);
};
