#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>

#include "QuorSetting.h"
#include "core/IfBase.h"

class DVRConnectManager;
class IfCommandFacade;

// The logic behind the setup tree: answers questions about a connected recorder that several places need
// (its device-information texts, firmware versions, server name and a recorder user's rights). Its
// requests run through its own command facade on the settings service 4, synchronously on the calling
// thread. The setup tree owns one; the connection manager makes a temporary one after each connect.
class IfSetupTreeView : public QObject, public IfBase {
    Q_OBJECT

public:
    static constexpr int kRightsWords = 12;
    static constexpr int kCameraFlags = 36;

    explicit IfSetupTreeView(QObject* parent);
    ~IfSetupTreeView() override;

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;

    // Fills the record by setting action 78 (cleared first; it stays clear when the recorder is unknown,
    // not connected or its settings service is busy); 0 only without a connection manager, else 1.
    int getDeviceInformation(const QUuid& device, DeviceInformationRecord* record);
    // The firmware and IP-camera module versions; both empty when the request failed.
    void getDeviceFirmwareVersion(const QUuid& device, QString& firmwareVersion,
                                  QString& ipCameraModuleVersion);
    // The recorder's server name; empty when none came.
    QString getDeviceServerName(const QUuid& device);
    // The rights block (cleared first) and the camera flags of the recorder user of exactly that name, as
    // many flags as the user's camera count says, at most 36; the flags stay untouched when the user is not
    // found. Always false: callers use the filled buffers.
    bool getUserControlRight(const QUuid& device, const QString& userName,
                             std::array<int32_t, kRightsWords>& rights,
                             std::array<int32_t, kCameraFlags>& cameraFlags);

private:
    int runRequest(const QUuid& device, int op, int id, void* record);

    DVRConnectManager* connectManager = nullptr;
    IfCommandFacade* commandFacade = nullptr;
};
