/*
 * Loads the protocol list into a record whose entries point at a name table in the same object.
 */
#include "interface/setup/camera/IfCameraIpCamList.h"

#include <cstring>

IfCameraIpCamList::IfCameraIpCamList() : record(&capability) {}

void IfCameraIpCamList::setFilePath(const QString& path) {
    filePath.set(path);
}

void IfCameraIpCamList::read() {
    if (record == nullptr) {
        return;
    }
    *record = IpCamProtocolListCapability{};
    std::memset(names.data(), 0, sizeof(names));
    // Resetting the record dropped this pointer, so it is set again before the library gets the
    // record.
    record->IP_CAMERA.listValue.entries = names.data();
    if (!filePath.namesNoFile()) {
        kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_PROTOCOL_LIST, record, filePath.text());
    }
}
