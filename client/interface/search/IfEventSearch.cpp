#include "interface/search/IfEventSearch.h"

#include <QMutex>
#include <QMutexLocker>

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "core/PlaybackRequestMutex.h"
#include "interface/search/StoppedEventSearches.h"

namespace {

// Held while a callback is handed to its object and while an object cuts itself off.
QMutex callbackGate;

} // namespace

IfEventSearch::IfEventSearch(QObject* parent)
    : QObject(parent), commandFacade(std::make_unique<IfCommandFacade>()),
      callbackTarget(std::make_shared<PlaybackCallbackTarget>()) {
    connectManager = DVRConnectManager::getInstance(true);
    if (connectManager != nullptr)
        DVRConnectManager::returnInstance();
    callbackTarget->target = this;
}

IfEventSearch::~IfEventSearch() {
    derefPlaybackService();
    detachCallbackTarget();
}

void IfEventSearch::setCallback(KyvEventSearchCallback callback) {
    callbackFunction = callback;
}

void IfEventSearch::setDevice(const QUuid& recorder) {
    if (recorder == dvrId)
        return;
    // A running search is abandoned by derefPlaybackService.
    if (!isSearching())
        stopSearch();
    derefPlaybackService();
    dvrId = recorder;
    if (!dvrId.isNull()) {
        refPlaybackService();
        registerCallback();
    }
}

void IfEventSearch::refPlaybackService() {
    if (dvrId.isNull() || playbackHeld || connectManager == nullptr)
        return;
    const DvrConnectionInfo info = connectManager->getDvrConnectionInfoByUUID(dvrId);
    if (info.connected && !info.isDisconnecting && connectManager->refPlaybackServiceHandleByUUID(dvrId))
        playbackHeld = true;
}

void IfEventSearch::derefPlaybackService() {
    if (isSearching())
        abandonRunningSearch();
    if (holdsUnit() && connectManager != nullptr) {
        connectManager->derefPlaybackServiceHandleByUUID(dvrId);
        playbackHeld = false;
    }
    searchedOnUnit = false;
    dvrId = QUuid();
}

void IfEventSearch::registerCallback() {
    if (!holdsUnit())
        return;
    const int result = sendControl(kOptionRegisterCallback, reinterpret_cast<intptr_t>(callbackFunction));
    if (result != KYVCODE_S_OKAY)
        emit receiveError(result, kNoDetail);
}

bool IfEventSearch::search(const QUuid& recorder, KyvEventSearchInfo* info) {
    setDevice(recorder);
    info->userData = callbackTarget.get();
    if (!holdsUnit()) {
        dvrId = QUuid();
        return false;
    }
    // Set before the request, as the outcome may arrive before it returns; a search already running keeps
    // its record until a new one is accepted.
    const bool wasSearching = searching.exchange(true);
    if (!wasSearching)
        setSearchRecord(info);
    const int result = sendControl(kOptionSearch, reinterpret_cast<intptr_t>(info));
    if (result == KYVCODE_S_OKAY) {
        if (wasSearching)
            setSearchRecord(info);
        searchedOnUnit = true;
        return true;
    }
    searching.store(wasSearching);
    emit receiveError(result, kNoDetail);
    return false;
}

bool IfEventSearch::getResult(KyvEventSearchInfo* info) {
    const int result = sendControl(kOptionGetResult, reinterpret_cast<intptr_t>(info));
    if (result == KYVCODE_S_OKAY)
        return true;
    emit receiveError(result, kNoDetail);
    return false;
}

bool IfEventSearch::stopSearch() {
    if (!holdsUnit())
        return false;
    const int result = sendControl(kOptionStopSearch, 0);
    if (result != KYVCODE_S_OKAY) {
        emit receiveError(result, kNoDetail);
        return false;
    }
    searching.store(false);
    return true;
}

bool IfEventSearch::leaveRecorder(std::shared_ptr<void> records) {
    // The library's jobs of a stopped or ended search may still read the request and write its buffer until
    // the service closes, not only while a search runs.
    const bool kept = isSearching() || searchedOnUnit;
    const QUuid searched = dvrId;
    derefPlaybackService();
    if (kept)
        StoppedEventSearches::keep(connectManager, searched, std::move(records));
    // A page being read on the callback thread is finished before the caller may drop the records.
    QMutexLocker barrier(&callbackGate);
    return kept;
}

void IfEventSearch::deliverCallback(KyvCode code, KyvEventSearchInfo* record, void* detail) {
    if (record == nullptr || record->userData == nullptr)
        return;
    QMutexLocker lock(&callbackGate);
    const auto* target = static_cast<const PlaybackCallbackTarget*>(record->userData);
    if (target->kind == PlaybackCallbackTarget::kEventSearch && target->target != nullptr)
        static_cast<IfEventSearch*>(target->target)->onReceiveCallback(code, record, detail);
}

int IfEventSearch::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) {
    QMutexLocker requestLock(&playbackRequestMutex);
    return executeOnMediaService(connectManager, recorder, op, service, id, param1, param2);
}

void IfEventSearch::onReceiveCallback(KyvCode code, void* record, void* detail) {
    auto* callbackRecord = static_cast<KyvEventSearchInfo*>(record);
    if (callbackRecord == nullptr)
        return;
    searching.store(false);
    // The library's record is its own copy; the pages go out in the record the search was started with.
    KyvEventSearchInfo* page = searchRecord != nullptr ? searchRecord : callbackRecord;
    searchRecord = nullptr;
    if (code == KYVCODE_S_OKAY) {
        if (getResult(callbackRecord))
            onReceiveResult(page);
    } else if (code == KYVCODE_E_EVENT_SEARCH_MEDIA_NO_ENTRY_DATA) {
        onReceiveEmptyResult(page);
    } else {
        emit receiveError(code, detailOf(detail));
    }
}

void IfEventSearch::onReceiveResult(KyvEventSearchInfo* record) {
    const int index = connectManager != nullptr ? connectManager->getIndexByUUID(dvrId) : -1;
    emit receiveResult(record, QString("%1 %2").arg(tr("DVR")).arg(index + 1));
}

void IfEventSearch::onReceiveEmptyResult(KyvEventSearchInfo* record) {
    for (uint32_t type = 0; type < record->windowCount; ++type)
        record->windows[type].hitCount = 0;
    emit receiveResult(record, QString());
}

void IfEventSearch::onReceiveError(KyvCode code, KyvCode detail) {
    emit receiveError(code, detail);
}

int IfEventSearch::sendControl(int option, intptr_t param1) {
    IfCommand command(dvrId, kOpControl, kPlaybackService, option, param1, 0, this);
    commandFacade->executeCommand(&command, 0);
    return command.result;
}

void IfEventSearch::setSearchRecord(KyvEventSearchInfo* record) {
    QMutexLocker lock(&callbackGate);
    searchRecord = record;
}

void IfEventSearch::detachCallbackTarget() {
    QMutexLocker lock(&callbackGate);
    callbackTarget->target = nullptr;
}

void IfEventSearch::abandonRunningSearch() {
    {
        QMutexLocker lock(&callbackGate);
        callbackTarget->target = nullptr;
        // The owner keeps the record of a running search.
        if (searchRecord != nullptr)
            searchRecord->userData = nullptr;
        searchRecord = nullptr;
    }
    stopSearch();
    searching.store(false);
    StoppedEventSearches::keep(connectManager, dvrId, callbackTarget);
    callbackTarget = std::make_shared<PlaybackCallbackTarget>();
    callbackTarget->target = this;
}

KyvCode IfEventSearch::detailOf(void* detail) const {
    // The device library hands the request's user data where a detail code would be; it is none.
    if (detail == callbackTarget.get())
        return kNoDetail;
    return static_cast<KyvCode>(reinterpret_cast<intptr_t>(detail));
}
