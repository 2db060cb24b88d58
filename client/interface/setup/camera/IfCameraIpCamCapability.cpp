/*
 * Reads a camera model's counts and records from its capability file, testing for the missing file
 * before each read. Counts are read afresh on each call, while the standard, codec and profile
 * records stay in the object until the next read or clear.
 */
#include "interface/setup/camera/IfCameraIpCamCapability.h"

int IfCameraIpCamCapability::getSensorNumber() {
    return hasNoFile() ? kNoFileCount : readIoCounts(KYVCST_SESSION_IPCAM_IO).SensorNum;
}

int IfCameraIpCamCapability::getRelayNumber() {
    return hasNoFile() ? kNoFileCount : readIoCounts(KYVCST_SESSION_IPCAM_IO).RelayNum;
}

int IfCameraIpCamCapability::getStreamNumber() {
    return hasNoFile() ? kNoFileCount : readStreamCount(KYVCST_SESSION_IPCAM_STREAM_COUNT);
}

void IfCameraIpCamCapability::readStandardCapability() {
    standardCapability = IpCamStandardCapability{};
    if (!hasNoFile()) {
        readRecord(KYVCST_SESSION_IPCAM_STANDARD, &standardCapability);
    }
}

// The codecs of the stream asked for: each stream of a camera has codecs of its own.
void IfCameraIpCamCapability::readStreamCodec(int streamIndex) {
    clearStreamCodec();
    // Must follow the clear, which resets the whole record, index included.
    streamCodec.streamIndex = streamIndex;
    if (!hasNoFile()) {
        readRecord(KYVCST_SESSION_IPCAM_STREAM_CODEC, &streamCodec);
    }
}

// Clears nothing, because the caller's inputs already lie in this record.
void IfCameraIpCamCapability::readStreamProfile() {
    if (!hasNoFile()) {
        readRecord(KYVCST_SESSION_IPCAM_STREAM_PROFILE, streamProfile.get());
    }
}
