#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>

#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"

// A camera's sensor, relay, stream and PTZ preset counts for the pages that only need the counts (camera tree,
// alarm pages). It chooses the camera's capability file by itself from the protocol's model list, which may
// download files from the recorder and so block the caller for up to about 30 seconds. Built on the caller's
// stack for one question; GUI thread.
class IfCameraSensorRelayNumberCapability : public IfCameraIpCamBaseCapability {
public:
    IfCameraSensorRelayNumberCapability() = default;

    // 0 sensors and relays and 1 stream when the file gives none, and 0 for each when the camera has no file.
    int getSensorNumber() override;
    int getRelayNumber() override;
    int getStreamNumber() override;
    int getPtzPresetNumber();

    // Each chooses the camera's file first; 0 without reading anything when the protocol or the model is empty.
    // A null recorder is the one selected in the setup tree; the camera number is not needed.
    int readSensorNumber(const QUuid& device, const QString& protocol, const QString& model, int camera);
    int readRelayNumber(const QUuid& device, const QString& protocol, const QString& model, int camera);
    int readStreamNumber(const QUuid& device, const QString& protocol, const QString& model, int camera);
    int readPtzPresetNumber(const QUuid& device, const QString& protocol, const QString& model, int camera);

    // Sets the profile kind and the path of the camera's file from the protocol's model list: the "_ADV" file
    // for a model marked under ADV_SETTING, the "_MS" file under MULTI_STREAM, else the plain model file; for
    // "ONVIF" only the kind. Nothing changes while the client has no main window.
    void selectCapabilityFile(const QUuid& device, const QString& protocol, const QString& model);

    int32_t sensorCount = 0;
    int32_t relayCount = 0;

private:
    void readSensorRelayCounts();
    // False, choosing nothing, when the protocol or the model is empty.
    bool chooseFile(const QUuid& device, const QString& protocol, const QString& model);
};
