#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QUuid>

#include <array>
#include <atomic>
#include <cstdint>

#include "KyvCode.h"
#include "QuorSetting.h"
#include "core/IfBase.h"
#include "core/RecorderDetailsReader.h"

class DVRConnectManager;
class DvrConnectionInfo;
class IfCommandFacade;
struct CapabilityFileKind;

// The logic behind the setup tree: answers questions about a connected recorder that several places need
// (its device-information texts, firmware versions, server name and a recorder user's rights) and gives the
// local path of its capability files, downloading a missing or empty one through the recorder's tool
// service into the capability cache. Everything runs synchronously on the calling thread; only the download
// events arrive on the SDK's event thread. The setup tree owns one; most other callers make a temporary one.
class IfSetupTreeView : public QObject, public IfBase, public RecorderDetailsReader {
    Q_OBJECT

public:
    explicit IfSetupTreeView(QObject* parent);
    ~IfSetupTreeView() override;

    // Runs a tool-service command; for the download option it then waits until the transfer has ended or
    // the wait has run out.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;

    // The reader's questions; the device information by setting action 78 (0 only without a connection
    // manager, else 1), the rights of at most 36 cameras, as many as the user's camera count says.
    int getDeviceInformation(const QUuid& device, DeviceInformationRecord* record) override;
    void getDeviceFirmwareVersion(const QUuid& device, QString& firmwareVersion,
                                  QString& ipCameraModuleVersion) override;
    QString getDeviceServerName(const QUuid& device) override;
    bool getUserControlRight(const QUuid& device, const QString& userName,
                             std::array<int32_t, kRightsWords>& rights,
                             std::array<int32_t, kCameraFlags>& cameraFlags) override;

    // The cache folder names of a recorder's own and of its IP cameras' capability files.
    static QString getDvrModelFirmareString(const DvrConnectionInfo& entry);
    static QString getIpCamModelFirmareString(const DvrConnectionInfo& entry);
    // The local path of the capability file of that kind (1-3, 5-9) of a listed recorder, downloaded when
    // the cache has no non-empty copy (kind 9 always, then converted to XML); false with the path "0" when
    // there is none.
    bool getCapabilityFilePath(const QUuid& device, int kind, QString& path, const QString& first,
                               const QString& second, int channel);

public slots:
    void onNotifciationReceived(QUuid recorder, int service, KyvCode code, void* data, void* extra);

private:
    bool resolveCapabilityPath(const QUuid& device, int kind, QString& path, const QString& first,
                               const QString& second, int channel);
    bool download(const QUuid& device, const QString& folderPath, const CapabilityFileKind& file);
    bool runDownloadCommands(const QUuid& device, void* target, void* request);
    void waitForDownloadEnd();
    void endDownload(int outcome);
    void disconnectNotifications();

    std::atomic<bool> downloadDone{false};
    QMutex downloadMutex;
    std::atomic<int32_t> downloadSession{0};
    // How the last download ended: a completion event, or anything else.
    std::atomic<int> downloadOutcome{0};
    QUuid downloadDevice;
    DVRConnectManager* connectManager = nullptr;
    IfCommandFacade* commandFacade = nullptr;
};
