#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"

#include "QuorCapability.h"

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
