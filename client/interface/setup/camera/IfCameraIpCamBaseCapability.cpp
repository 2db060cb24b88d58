/*
 * Keeps one capability file path and serves record reads from it to the derived readers. The typed
 * helpers go through readRecord into a zeroed local record and ignore its result, so a read that
 * fills nothing shows up as zeros.
 */
#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"

IfCameraIpCamBaseCapability::IfCameraIpCamBaseCapability() {
    filePath.clear();
}

int IfCameraIpCamBaseCapability::getSensorNumber() {
    return 0;
}

int IfCameraIpCamBaseCapability::getRelayNumber() {
    return 0;
}

int IfCameraIpCamBaseCapability::getStreamNumber() {
    return 1;
}

void IfCameraIpCamBaseCapability::setFilePath(const QString& path) {
    filePath.setWhole(path);
}

QString IfCameraIpCamBaseCapability::getFilePath() const {
    return QString::fromUtf8(filePath.text());
}

int IfCameraIpCamBaseCapability::readRecord(int typeId, void* record) const {
    return kyvReadCapabilityFromFile(typeId, record, filePath.text());
}

// Gives 1 for a zero count, so a caller looping over streams has at least one; a file giving 3
// returns 3.
int IfCameraIpCamBaseCapability::readStreamCount(int typeId) const {
    IpCamStreamCountCapability count{};
    readRecord(typeId, &count);
    return count.NumofStream == 0 ? 1 : count.NumofStream;
}

IpCamIoCapability IfCameraIpCamBaseCapability::readIoCounts(int typeId) const {
    IpCamIoCapability counts{};
    readRecord(typeId, &counts);
    return counts;
}
