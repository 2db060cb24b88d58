/*
 * Keeps the per-cell records shared by the streaming controls and passes their requests to the
 * recorders. A request is built in the one shared command, run by the facade under the command
 * mutex, and its result read back before the mutex is released. Stream counts per recorder decide
 * when a service unit is returned: the walks that release recorders call the derived class's
 * hooks, and the closing of a cell lowers the count. Those walks and the cell bookkeeping take no
 * lock themselves, so the control mutex must already be held.
 */
#include "render/IfStreamingControl.h"

#include <QMutexLocker>

#include <cstring>
#include <utility>

#include "QuorSetting.h"
#include "core/CommandArguments.h"
#include "core/DVRConnectManager.h"
#include "core/IfCommandFacade.h"
#include "core/PlaybackRequestMutex.h"
#include "core/ServiceNumbers.h"

namespace {

constexpr int kPosDeviceList = 1410001;
constexpr int kPosDeviceTable = 1410000;
// The recorder's count sizes an allocation: anything beyond this is not a POS device table.
constexpr int32_t kMaximumPosDevices = 256;

} // namespace

IfStreamingControl::IfStreamingControl() : commandFacade(std::make_unique<IfCommandFacade>()) {
    connectionManager = DVRConnectManager::getInstance(true);
    if (connectionManager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    for (int channel = 0; channel < kCellCount; ++channel) {
        channelUserValue[channel] = channel;
    }
}

IfStreamingControl::~IfStreamingControl() = default;

int IfStreamingControl::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                                intptr_t param2) {
    // Taken before the blocked check, so a recorder blocked while this call waited for its turn
    // gets no request.
    QMutexLocker requestLock(&playbackRequestMutex);
    if (isRecorderBlocked(recorder)) {
        return 0;
    }
    return executeOnMediaService(connectionManager, recorder, op, service, id, param1, param2);
}

int IfStreamingControl::sendPreviewRequest(const QUuid& recorder, int option, intptr_t param1, intptr_t param2) {
    return sendServiceRequest(recorder, kLivePreviewService, option, param1, param2,
                              IfCommandFacade::kModeWithoutCursor);
}

int IfStreamingControl::sendServiceRequest(const QUuid& recorder, int service, int option, intptr_t param1,
                                           intptr_t param2, int mode) {
    // Held until the result is copied out, because another thread's request would overwrite the
    // shared command. The mutex is not recursive, so a caller already holding it would deadlock
    // here.
    QMutexLocker commandLock(&commandMutex);
    currentCommand = IfCommand(recorder, kOpControl, service, option, param1, param2, this);
    commandFacade->executeCommand(&currentCommand, mode);
    return currentCommand.result;
}

void IfStreamingControl::setRecorderBlocked(const QUuid& recorder, bool blocked) {
    QMutexLocker lock(&blockedMutex);
    if (blocked) {
        recorderBlocked.insert(recorder, true);
    } else {
        // Removing the entry is enough, since the look-up defaults to false; the map holds blocked
        // recorders only.
        recorderBlocked.remove(recorder);
    }
}

bool IfStreamingControl::isRecorderBlocked(const QUuid& recorder) {
    QMutexLocker lock(&blockedMutex);
    return recorderBlocked.value(recorder, false);
}

bool IfStreamingControl::waiting() {
    QMutexLocker lock(&waitMutex);
    return waitFlag;
}

void IfStreamingControl::setWaitFlag(bool flag) {
    QMutexLocker lock(&waitMutex);
    waitFlag = flag;
}

void IfStreamingControl::giveUnitBackAt(int, const QUuid& recorder) {
    giveUnitBack(recorder);
}

// An entry with count 0 still holds a unit without a stream, so the unit goes back directly. With
// open streams, pending waits are ended before the first cell is stopped.
void IfStreamingControl::releaseRecorder(const QUuid& recorder) {
    if (!recorderStreamCount.contains(recorder)) {
        return;
    }
    const int count = recorderStreamCount.value(recorder);
    if (count > 0) {
        abortRecorderWaits(recorder);
        for (int channel = 0; channel < kCellCount; ++channel) {
            if (channelRecorder[channel] == recorder) {
                stopChannelHeld(channel);
            }
        }
    } else if (count == 0) {
        giveUnitBack(recorder);
    }
}

// The first loop returns idle units and ends the waits of all listed busy recorders before any
// cell is stopped. Without a connection manager it is skipped, but the cells are still stopped.
void IfStreamingControl::releaseAllRecorders() {
    for (int position = 0; connectionManager != nullptr && position < kRecorderPositions; ++position) {
        const QUuid recorder = connectionManager->getDVRIdByIndex(position);
        if (!recorderStreamCount.contains(recorder)) {
            continue;
        }
        const int count = recorderStreamCount.value(recorder);
        if (count == 0) {
            giveUnitBackAt(position, recorder);
        } else if (count > 0) {
            abortRecorderWaits(recorder);
        }
    }
    for (int channel = 0; channel < kCellCount; ++channel) {
        stopChannelHeld(channel);
    }
}

// Call it once per opened stream: a second call would take away another cell's share of the count.
// With two streams, the first close leaves 1 and keeps the unit; the second reaches 0 and returns
// it.
void IfStreamingControl::markCellStopped(int channel) {
    channelState[channel] = kStopped;
    if (audioChannel == channel) {
        audioChannel = -1;
    }
    const QUuid recorder = channelRecorder[channel];
    const int count = recorderStreamCount.value(recorder, 0) - 1;
    // Stored before the hook runs, because the hook forgets the recorder and a later insert would
    // bring the entry back.
    recorderStreamCount.insert(recorder, count);
    if (count <= 0) {
        giveUnitBack(recorder);
    }
}

// Stream counts stay valid because each recorder keeps the same number of cells. User values stay
// with their cells.
void IfStreamingControl::swapCells(int channelA, int channelB) {
    std::swap(channelRecorder[channelA], channelRecorder[channelB]);
    std::swap(channelState[channelA], channelState[channelB]);
    if (audioChannel == channelA) {
        audioChannel = channelB;
    } else if (audioChannel == channelB) {
        audioChannel = channelA;
    }
}

void IfStreamingControl::setBoundStreaming(int first, int count) {
    QMutexLocker lock(&controlMutex);
    firstBoundChannel = first;
    if (count > 0) {
        boundChannelCount = count;
    }
    qDebug("setBoundStreaming: %d %d", first, count);
}

// Pass false for lock when the control mutex is already held, as it is not recursive.
bool IfStreamingControl::isBoundStreaming(int channel, bool lock) {
    if (lock) {
        controlMutex.lock();
    }
    // A page may wrap past the last cell.
    const auto bound = [this](int cell) {
        return cell >= firstBoundChannel && cell < firstBoundChannel + boundChannelCount;
    };
    // With first 32 and count 9, cell 4 is tested as 40 and is bound, while cell 5 becomes 41 and
    // is not.
    const bool result = bound(channel) || bound(channel + kCellCount);
    if (lock) {
        controlMutex.unlock();
    }
    return result;
}

// The first request obtains the count, the second fills the array allocated for it, both under one
// command lock. If only the second fails, the result is false but the entries are allocated and
// still the caller's to free.
bool IfStreamingControl::getPosDeviceList(const QUuid& recorder, PosDeviceTableRecord* record) {
    if (record == nullptr) {
        return false;
    }
    QMutexLocker commandLock(&commandMutex);
    currentCommand = IfCommand(recorder, kOpGet, kSettingsService, kPosDeviceList, 0,
                               reinterpret_cast<intptr_t>(record), this);
    commandFacade->executeCommand(&currentCommand, kModeWithWaitCursor);
    const int32_t count = record->posDevices.count;
    if (currentCommand.result != KYVCODE_S_OKAY || count < 1 || count > kMaximumPosDevices) {
        return false;
    }
    auto* devices = new PosDeviceRecord[count];
    std::memset(devices, 0, sizeof(PosDeviceRecord) * static_cast<size_t>(count));
    for (int32_t device = 0; device < count; ++device) {
        devices[device].id = -1;
    }
    record->posDevices.capacity = count;
    record->posDevices.entries = devices;
    currentCommand = IfCommand(recorder, kOpGet, kSettingsService, kPosDeviceTable, 0,
                               reinterpret_cast<intptr_t>(record), this);
    commandFacade->executeCommand(&currentCommand, kModeWithWaitCursor);
    return currentCommand.result == KYVCODE_S_OKAY;
}

int IfStreamingControl::getChannelState(int channel) {
    QMutexLocker lock(&controlMutex);
    // A channel outside the wall reads as stopped.
    return validChannel(channel) ? channelState[channel] : kStopped;
}

int IfStreamingControl::getAudioChannel() {
    QMutexLocker lock(&controlMutex);
    return audioChannel;
}
