// The connection manager's relay of SDK notifications and its changes of the recorder list.
#include "core/DVRConnectManager.h"

#include <QMutexLocker>
#include <QThread>
#include <QtDebug>

#include "core/IfGlobalObjects.h"
#include "core/PldLog.h"

namespace {

constexpr int kAddedCommand = 1001;
constexpr int kRemovedCommand = 1002;
constexpr int kChangedCommand = 1003;
constexpr int kToOtherPrograms = 2;
// An entry's removeState goes from 0, listed, to 1 before the files are updated and to 2 after; a
// value other than 0 bars a second removal and the first connect.
constexpr int32_t kBeingRemoved = 1;
constexpr int32_t kRemoved = 2;

} // namespace

void DVRConnectManager::relayNotification(int service, KyvHandle device, KyvHandle, KyvCode event, void* data,
                                          intptr_t code) {
    DVRConnectManager* manager = instance.load();
    if (isTerminating.load() || manager == nullptr) {
        return;
    }
    const QUuid recorder = manager->getDVRIdByDeviceHandle(device);
    qDebug("internalReceivedNotifciation\n");
    // The code travels in a pointer argument: buffer index 3 arrives as the address 3, which a
    // receiver must convert back and not dereference.
    emit manager->internalReceivedNotifciation(recorder, service, event, data, reinterpret_cast<void*>(code));
    // The device's own connection is gone (a failed single request carries its address as data).
    if (service == kDeviceService && event == KYVCODE_M_NETWORK_ERROR && data == nullptr) {
        // Queued, so the SDK's handler returns without waiting for the check, which runs in the
        // thread the manager lives in.
        QMetaObject::invokeMethod(
            manager, [manager, recorder] { manager->checkRecorderNow(recorder); }, Qt::QueuedConnection);
    }
}

void DVRConnectManager::setListChangeRunningForTest(bool adding, bool deleting) {
    isAddingNVR.store(adding);
    isDeletingNVR.store(deleting);
}

// Additions.

void DVRConnectManager::addDeviceConnectInfo(DvrConnectionInfo info) {
    // Taken at once, so that a second addition that starts meanwhile is dropped.
    if (isAddingNVR.exchange(true)) {
        return;
    }
    trace("DVRConnectManager::addDeviceConnectInfo");
    info.dvrId = QUuid::createUuid();
    addEntry(info, true);
    isAddingNVR.store(false);
}

void DVRConnectManager::addDevice(QUuid recorder) {
    if (isAddingNVR.exchange(true)) {
        return;
    }
    trace("DVRConnectManager::addDeviceConnectInfo");
    // A second report of a recorder already listed would connect it twice; a file that names no recorder
    // would list an empty one.
    if (getIndexByUUID(recorder) < 0 && isAnnouncedFileUsable(recorder, "added")) {
        const DvrConnectionInfo added = readDvrIni(recorder);
        if (added.passwordUnreadable) {
            writePldLog(kWarningLevel, __FILE__, __LINE__, __func__,
                        "the added recorder %s is listed but not logged in to: its password cannot be read",
                        qUtf8Printable(recorder.toString(QUuid::WithBraces)));
        }
        addEntry(added, false);
    }
    isAddingNVR.store(false);
}

// Lists the recorder and starts its connect. With ownChange the change was made in this program,
// which then stores it and tells the others; without it another program announced the change and
// the file is there already, so neither is repeated.
void DVRConnectManager::addEntry(const DvrConnectionInfo& info, bool ownChange) {
    int index = 0;
    {
        QMutexLocker lock(&listMutex);
        index = static_cast<int>(dvrConnectionInfoList.size());
        dvrConnectionInfoList.append(info);
    }
    if (ownChange) {
        writeDvrIni(info);
        appendDvrList(info.dvrId);
    }
    {
        QMutexLocker lock(&listMutex);
        resetEntry(index);
        if (ownChange) {
            dvrConnectionInfoList[index].connectCompleted = true;
        }
    }
    const QUuid recorder = info.dvrId;
    // A call from any other thread runs the connect itself and returns only when it is done.
    if (QThread::currentThread() != this) {
        connectAddedEntry(recorder, ownChange);
        return;
    }
    // A queued change: the connect is the recorder's job, so that a silent recorder holds up no other.
    jobs.post(recorder, [this, recorder, ownChange] { connectAddedEntry(recorder, ownChange); });
}

void DVRConnectManager::connectAddedEntry(const QUuid& recorder, bool ownChange) {
    // Read afresh, because the recorder may have been removed while the job waited; it is then not
    // connected.
    const DvrConnectionInfo entry = copyEntry(recorder);
    if (!entry.dvrId.isNull() && !entry.isDeleting && entry.removeState == 0) {
        connectIfAnswering(getIndexByUUID(recorder));
    }
    if (!isTerminating.load()) {
        if (ownChange) {
            sendToOtherPrograms(kAddedCommand, recorder);
        }
        emitForRecorder(&DVRConnectManager::deviceAdded, recorder);
    }
}

// Tries the ping first where that mode is set and falls back on the port check, so a recorder that
// ignores pings can still be connected. When neither answers, the entry simply stays unconnected.
void DVRConnectManager::connectIfAnswering(int index) {
    if (disconnectionJudgmentType == IcmpEchoJudgment && pingDevice(index)) {
        connectDevice(index, false);
        return;
    }
    const DvrConnectionInfo entry = copyEntry(index);
    if (kyvCheckDevice(entry.ip.toUtf8().constData(), entry.port, nullptr, nullptr, kCheckTimeoutSeconds,
                       0) == KYVCODE_S_OKAY) {
        connectDevice(index, false);
    }
}

// Removals.

void DVRConnectManager::deleteDeviceConnectInfo(DvrConnectionInfo info) {
    if (isDeletingNVR.exchange(true)) {
        return;
    }
    trace("DVRConnectManager::deleteDeviceConnectInfo");
    removeEntry(info.dvrId, true);
    isDeletingNVR.store(false);
}

void DVRConnectManager::removeDevice(QUuid recorder) {
    if (isDeletingNVR.exchange(true)) {
        return;
    }
    trace("DVRConnectManager::removeDevice");
    removeEntry(recorder, false);
    isDeletingNVR.store(false);
}

// Takes a recorder through its removal but leaves the entry in the list; the queued
// collectRemovals, counted in pendingRemovals, follows later. An unknown id, or an entry already
// on its way out, is left alone.
void DVRConnectManager::removeEntry(const QUuid& recorder, bool ownChange) {
    const int index = getIndexByUUID(recorder);
    if (index < 0) {
        return;
    }
    DvrConnectionInfo entry;
    {
        QMutexLocker lock(&listMutex);
        if (!inList(index) || dvrConnectionInfoList[index].removeState != 0 ||
            dvrConnectionInfoList[index].isDeleting) {
            return;
        }
        // Set under the same lock as the test above, so that of two removals just one gets past; a
        // connect still waiting in the job queue also sees it and gives up.
        dvrConnectionInfoList[index].isDeleting = true;
        entry = dvrConnectionInfoList[index];
    }
    emit deviceRemoving(recorder);
    if (entry.connected && !entry.isDisconnecting) {
        disconnectDevice(index);
    } else if (!entry.connected) {
        QMutexLocker lock(&listMutex);
        dvrConnectionInfoList[index].isDisconnecting = false;
    }
    setRemoveState(recorder, kBeingRemoved);
    if (ownChange) {
        store.removeDvrIni(recorder);
        writeDvrList();
    }
    setRemoveState(recorder, kRemoved);
    if (ownChange) {
        sendToOtherPrograms(kRemovedCommand, recorder);
    }
    emit deviceRemovedINI(recorder);
    ++pendingRemovals;
    QMetaObject::invokeMethod(
        this, [this] { collectRemovals(); }, Qt::QueuedConnection);
}

void DVRConnectManager::setRemoveState(const QUuid& recorder, int32_t state) {
    // Finds the entry by id under this lock, so no index from an earlier lock is relied on; an
    // entry gone by now is ignored.
    QMutexLocker lock(&listMutex);
    const int index = indexOfLocked(recorder);
    if (index >= 0) {
        dvrConnectionInfoList[index].removeState = state;
    }
}

// Changes.

void DVRConnectManager::modifyDeviceConnectInfo(DvrConnectionInfo info) {
    // Works on a copy: taken under listMutex, edited under the entry's own deviceHandleMutex and
    // then written back. listMutex is released before the other mutex is taken.
    trace("DVRConnectManager::modifyDeviceConnectInfo");
    int index = -1;
    DvrConnectionInfo copy;
    {
        QMutexLocker lock(&listMutex);
        index = indexOfLocked(info.dvrId);
        if (index < 0) {
            return;
        }
        copy = dvrConnectionInfoList[index];
    }
    bool changed = false;
    {
        QMutexLocker deviceLock(copy.deviceHandleMutex);
        // Notes whether anything differs: port 8000 replaced by 8001 sets changed, while four
        // equal values leave it false and the method ends without a file, a message or a
        // disconnect.
        const auto takeOver = [&changed](auto& field, const auto& value) {
            if (field != value) {
                field = value;
                changed = true;
            }
        };
        // A password entered anew is one this client can read again.
        if (copy.password != info.password) {
            copy.passwordUnreadable = false;
        }
        // Must come after the comparison above, which needs the old password.
        takeOver(copy.password, info.password);
        takeOver(copy.username, info.username);
        takeOver(copy.port, info.port);
        takeOver(copy.ip, info.ip);
    }
    writeBack(copy);
    if (!changed) {
        return;
    }
    // The file comes before the message, because a program that receives 1003 reads the new values
    // from it.
    writeDvrIni(copy);
    if (!isTerminating.load()) {
        sendToOtherPrograms(kChangedCommand, copy.dvrId);
        emit deviceModified(copy.dvrId);
    }
    if (copy.connected) {
        disconnectDevice(index);
    }
}

// A change announced by another program takes the same path as one made here, so it is sent on
// again. That ends by itself: a program that already holds the values finds no difference and
// sends nothing.
void DVRConnectManager::modifyDevice(QUuid recorder) {
    if (!isAnnouncedFileUsable(recorder, "changed")) {
        return;
    }
    const DvrConnectionInfo changed = readDvrIni(recorder);
    if (changed.passwordUnreadable) {
        writePldLog(kWarningLevel, __FILE__, __LINE__, __func__,
                    "the changed recorder %s is not taken: its password cannot be read",
                    qUtf8Printable(recorder.toString(QUuid::WithBraces)));
        // Going on would put this password over the one held in the list.
        return;
    }
    modifyDeviceConnectInfo(changed);
}

void DVRConnectManager::recvCmd(int id, QString text) {
    // Text that is no UUID gives a null id, and the command is dropped.
    const QUuid recorder(text);
    if (recorder.isNull()) {
        return;
    }
    switch (id) {
    case kAddedCommand:
        addDevice(recorder);
        break;
    case kRemovedCommand:
        removeDevice(recorder);
        break;
    case kChangedCommand:
        modifyDevice(recorder);
        break;
    default:
        break;
    }
}

void DVRConnectManager::sendToOtherPrograms(int command, const QUuid& recorder) {
    if (!IfGlobalObjects::exists()) {
        return;
    }
    IPCClient* client = IfGlobalObjects::getInstance()->getIpcClient();
    const QString text = recorder.toString(QUuid::WithBraces);
    // The channel's socket belongs to the thread the client lives in.
    QMetaObject::invokeMethod(client, [client, command, text] {
        // Asked in the client's own thread, right before sending; without a connection the message
        // is dropped, not kept for later.
        if (client->isConnected()) {
            client->sendToServer(kToOtherPrograms, command, text);
        }
    });
}
