#pragma once

#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <memory>

#include "QuorSetting.h"

// What the connection manager reads from a recorder it has just connected: its device-information texts,
// firmware versions, server name and the rights of the user it logged in as. The setup tree's logic answers
// these questions for the setup pages too and provides the reader; the manager makes one per connection,
// on its own thread.
class RecorderDetailsReader {
public:
    static constexpr int kRightsWords = 12;
    static constexpr int kCameraFlags = 36;

    // Defined with the setup tree's logic, which implements the reader.
    static std::unique_ptr<RecorderDetailsReader> create();

    virtual ~RecorderDetailsReader() = default;

    // Fills the record (cleared first; it stays clear when the recorder does not answer); 0 when nothing
    // could be asked at all.
    virtual int getDeviceInformation(const QUuid& device, DeviceInformationRecord* record) = 0;
    // The firmware and IP-camera module versions; both empty when the request failed.
    virtual void getDeviceFirmwareVersion(const QUuid& device, QString& firmwareVersion,
                                          QString& ipCameraModuleVersion) = 0;
    // The recorder's server name; empty when none came.
    virtual QString getDeviceServerName(const QUuid& device) = 0;
    // The rights block (cleared first) and the camera flags of the recorder user of exactly that name; the
    // flags stay untouched when the user is not found. Always false: callers use the filled buffers.
    virtual bool getUserControlRight(const QUuid& device, const QString& userName,
                                     std::array<int32_t, kRightsWords>& rights,
                                     std::array<int32_t, kCameraFlags>& cameraFlags) = 0;
};
