#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "core/IfBase.h"
#include "interface/export/DeviceInfo.h"

class DVRConnectManager;
class IfCommandFacade;

// The request of the backup service's period size, period backup and player download: the SDK's record,
// filled by the caller and passed through.
using BackupRequest = KyvBackupPeriod;

// The logic behind every copy of recorded video from a recorder to a local folder, on the recorder's backup
// service: the size of a period, the backup of a period into a folder, its stop, and the download and unpack
// of the player package. A running backup reports through the connection manager's receivedNotifciation
// (service 11), which reaches this object's user, not this object; the user hands the player package's end
// back to onCompleteDownloadPlayer. The main client's backup dialog owns one, the scheduled-backup program
// three (a null device marks a free one there). Requests run synchronously on the owner's thread; the
// unpack blocks it while 7-Zip runs.
class IfBackup : public QObject, public IfBase {
    Q_OBJECT

public:
    static constexpr int kBackupService = 11;
    static constexpr int kOptionPeriodSize = 114;
    static constexpr int kOptionPeriodBackup = 115;
    static constexpr int kOptionStop = 116;
    static constexpr int kOptionDownloadPlayer = 118;
    // The first code of receiveError: a request was refused.
    static constexpr KyvCode kRequestRefused = 1;

    explicit IfBackup(QObject* parent = nullptr);
    ~IfBackup() override;

    // Makes the recorder this object's device and asks it for the size of the request's period; the
    // answer and its unit are written into the request.
    bool getBackupSize(const QUuid& recorder, BackupRequest* request);
    // Starts the backup of the request's period on the device into the folder.
    bool startPeriodBackup(BackupRequest* request, const QString& folder);
    void stopBackup();
    // Downloads the player package into the folder; a non-null recorder becomes the device first.
    bool downloadPlayer(BackupRequest* request, const QString& folder, const QUuid& recorder);
    // Asks the connection manager to stop (false) or resume (true) its checks of the device.
    void setCheckFlag(bool flag);
    void clearDevice();
    QUuid currentDevice() const { return device; }

    // The connection manager's recorders in its order, named "DVR 1", "DVR 2", ...
    void getDeviceList(QList<DeviceInfo>* list);
    // The camera ids below the live-view camera tree's recorder row. The tree is a widget: this one is built
    // into the client's widget library and the scheduled-backup program has none.
    void getCameraList(int serverRow, QList<int>* list);

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

signals:
    void completeBackup(bool ok);
    // Emitted by this object only with 0, after a completion.
    void updateProgress(uint value);
    void receiveError(KyvCode response, KyvCode error);
    void setDeviceCheckFlag(QUuid recorder, bool canCheck);

public slots:
    void onCompleteBackup(bool ok);
    // Unpacks the downloaded player package into its folder; the package goes only when that worked.
    void onCompleteDownloadPlayer();

private:
    // One control request on the device's backup service; the SDK's code, 0 when it did not reach the SDK.
    int runControl(int option, intptr_t param1, intptr_t param2);
    // runControl; true on success, else receiveError.
    bool request(int option, intptr_t param1, intptr_t param2);
    const char* keepPath(const QString& folder);

    DVRConnectManager* manager = nullptr;
    std::unique_ptr<IfCommandFacade> facade;
    QUuid device;
    QString playerFolder;
    // The SDK is handed a pointer into these bytes: they stay until the next backup or download replaces them.
    QByteArray pathBytes;
};
