/*
 * Answers how many sensors, relays, streams and PTZ presets a camera model has. The read methods
 * take a device, protocol and model, have chooseFile settle the capability file and profile kind,
 * and then call the matching get method. The get methods work on that stored path and kind, so
 * they depend on the last choice made. For models outside ONVIF the choice takes two steps: the
 * protocol's model list gives the model's profile, and the profile leads to the model's own file.
 */
#include "interface/setup/camera/IfCameraSensorRelayNumberCapability.h"

#include <QtDebug>

#include <memory>

#include "QuorCapability.h"
#include "core/CurrentSetupDevice.h"
#include "interface/setup/camera/IfCameraIpCamModelList.h"
#include "interface/setup/camera/IpCamModelProfile.h"
#include "interface/setup/common/CapabilityFileKind.h"
#include "interface/setup/common/IfSetupTreeView.h"
#include "interface/shell/UiGlobalHolder.h"

namespace {

constexpr int kOnvifProfileKind = IpCamModelProfile::kOnvif;
constexpr int kAdvancedKind = IpCamModelProfile::kAdvanced;
constexpr int kModelFile = 8;

} // namespace

int IfCameraSensorRelayNumberCapability::getSensorNumber() {
    if (hasNoFile()) {
        return 0;
    }
    // Reads both counts from the file on each call, so the value belongs to the file chosen now;
    // the relay getter does the same.
    readSensorRelayCounts();
    return sensorCount;
}

int IfCameraSensorRelayNumberCapability::getRelayNumber() {
    if (hasNoFile()) {
        return 0;
    }
    readSensorRelayCounts();
    return relayCount;
}

// Answers 0 without a file, unlike the base's 1. With a file the result is at least 1, since
// readStreamCount turns a zero into 1.
int IfCameraSensorRelayNumberCapability::getStreamNumber() {
    if (hasNoFile()) {
        return 0;
    }
    if (profileKind == kOnvifProfileKind) {
        return 1;
    }
    // Advanced models keep their stream count under an id of its own; the other kinds left here
    // share the plain one.
    return readStreamCount(profileKind == kAdvancedKind ? KYVCST_SESSION_IPCAM_ADVANCED_STREAM_COUNT
                                                        : KYVCST_SESSION_IPCAM_STREAM_COUNT);
}

int IfCameraSensorRelayNumberCapability::getPtzPresetNumber() {
    if (hasNoFile()) {
        return 0;
    }
    IpCamPtzCapability ptz{};
    // A result of 0 means that the read failed, and it is reported as no presets.
    if (readRecord(KYVCST_SESSION_IPCAM_PTZ, &ptz) == 0) {
        qDebug("Alarm_Action: read ptz capability failed");
        return 0;
    }
    qDebug("ptzPresetNum from cap: %d", ptz.TotalPresetNum);
    return ptz.TotalPresetNum;
}

void IfCameraSensorRelayNumberCapability::readSensorRelayCounts() {
    if (hasNoFile()) {
        return;
    }
    // Zeroed before the kind is tested, so an ONVIF camera ends with 0 and 0 instead of the counts
    // of an earlier model.
    sensorCount = 0;
    relayCount = 0;
    if (profileKind == kOnvifProfileKind) {
        return;
    }
    // One record carries both numbers: a file giving 4 sensors and 2 relays sets sensorCount to 4
    // and relayCount to 2.
    const IpCamIoCapability counts =
        readIoCounts(profileKind == kAdvancedKind ? KYVCST_SESSION_IPCAM_ADVANCED_IO : KYVCST_SESSION_IPCAM_IO);
    sensorCount = counts.SensorNum;
    relayCount = counts.RelayNum;
}

// The unnamed last argument has no effect on the result, here and in the three methods below.
int IfCameraSensorRelayNumberCapability::readSensorNumber(const QUuid& device, const QString& protocol,
                                                          const QString& model, int) {
    return chooseFile(device, protocol, model) ? getSensorNumber() : 0;
}

int IfCameraSensorRelayNumberCapability::readRelayNumber(const QUuid& device, const QString& protocol,
                                                         const QString& model, int) {
    return chooseFile(device, protocol, model) ? getRelayNumber() : 0;
}

int IfCameraSensorRelayNumberCapability::readStreamNumber(const QUuid& device, const QString& protocol,
                                                          const QString& model, int) {
    return chooseFile(device, protocol, model) ? getStreamNumber() : 0;
}

int IfCameraSensorRelayNumberCapability::readPtzPresetNumber(const QUuid& device, const QString& protocol,
                                                             const QString& model, int) {
    return chooseFile(device, protocol, model) ? getPtzPresetNumber() : 0;
}

bool IfCameraSensorRelayNumberCapability::chooseFile(const QUuid& device, const QString& protocol,
                                                     const QString& model) {
    // Without both names no file can be looked up; the caller then answers 0, and the stored path
    // and kind stay untouched.
    if (protocol.isEmpty() || model.isEmpty()) {
        return false;
    }
    selectCapabilityFile(device, protocol, model);
    return true;
}

void IfCameraSensorRelayNumberCapability::selectCapabilityFile(const QUuid& device, const QString& protocol,
                                                               const QString& model) {
    if (UiGlobalHolder::getInstance()->getMainWindow() == nullptr) {
        return;
    }
    const QUuid recorder = device.isNull() ? currentSetupDevice() : device;
    if (protocol == QLatin1String("ONVIF")) {
        profileKind = kOnvifProfileKind;
        return;
    }
    IfSetupTreeView tree(nullptr);
    QString path;
    // Looked up by protocol alone, with an empty model, because this list covers the protocol's
    // models.
    tree.getCapabilityFilePath(recorder, kModelListFile, path, protocol, QString(), kAnyChannel);
    // Held on the heap because the object embeds four full tables of list entries.
    auto models = std::make_unique<IfCameraIpCamModelList>();
    models->setFilePath(path);
    models->read();
    // Needs the list already read, as the profile's kind and suffix are worked out from its rows.
    const IpCamModelProfile profile = IpCamModelProfile::of(*models->getData(), model.toUtf8());
    // Overwrites path, which is fine only after the model list has been read from it. The suffix
    // is appended to the model name to pick the file that fits the profile.
    tree.getCapabilityFilePath(recorder, kModelFile, path, protocol, model + profile.suffix, kAnyChannel);
    setFilePath(path);
    // Kept in step with the path, since the kind decides which record ids the get methods ask that
    // file for.
    profileKind = profile.kind;
}
