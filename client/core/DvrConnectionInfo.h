#pragma once

#include <QMetaType>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <memory>

#include "QuorSDK.h"
#include "core/DvrEntryLocks.h"

// One configured recorder: how to reach it, what it reported after login, its SDK handles with the locks
// that guard them, and the connection manager's flags. The manager's list holds the entries; everyone
// else works on copies taken and written back under the list lock, and entries travel by value in signals.
// The password is plain text in memory and enciphered only in the recorder's file. A new entry is empty,
// null and zero throughout, without lock objects until createLocks.
class DvrConnectionInfo {
public:
    // A device or service handle and the mutex that guards its use; null while not open.
    struct HandlePair {
        KyvHandle handle = nullptr;
        QMutex* mutex = nullptr;
    };

    // Points the lock fields at a new set of lock objects, which this entry and the copies made from it
    // share; copies made before keep the previous set, which goes with the last of them.
    void createLocks();

    QString servername;
    QString ip;
    int32_t port = 0;
    QString username;
    QString password;
    // The recorder's file holds a password that the key of "security.ini" cannot read: no login is tried
    // with it, so that a wrong one cannot lock the recorder's account.
    bool passwordUnreadable = false;
    QString deviceInfoText1;
    QString firmwareVersion;
    QString ipCamFirmwareVersion;
    QString deviceInfoText0;
    QString deviceInfoText2;
    bool connected = false;
    // Loaded from the recorder file or the old store, never written back.
    uint64_t keyid = 0;
    QUuid dvrId;
    // Pair 0 is the device, pairs 1 to 12 the services of those numbers.
    std::array<HandlePair, DvrEntryLocks::kHandlePairCount> handles{};
    QMutex* deviceHandleMutex = nullptr;
    QSemaphore* previewCount = nullptr;
    QSemaphore* playbackCount = nullptr;
    int32_t checkStatus = 0;
    // A second settings service, opened only for the alive check.
    KyvHandle aliveHandle = nullptr;
    int32_t is64Bit = 0;
    bool isDisconnecting = false;
    // 0 normal, 1 being removed, 2 removed and waiting for the list's clean-up.
    int32_t removeState = 0;
    bool isDeleting = false;
    bool isUpgrading = false;
    bool canCheck = false;
    bool connectCompleted = false;
    // The rights of the recorder account the client logged in with, and its per-camera view rights.
    std::array<int32_t, 12> userRight{};
    std::array<int32_t, 36> userCameraRight{};

private:
    std::shared_ptr<DvrEntryLocks> locks_;
};

Q_DECLARE_METATYPE(DvrConnectionInfo)
