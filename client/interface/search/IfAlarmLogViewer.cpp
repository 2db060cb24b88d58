/*
 * Runs two kinds of alarm-log queries: a refresh that asks the connected target recorders for
 * recent messages, and a single search on one recorder. Both begin with a signal whose queued slot
 * sends the commands. The answers enter at receiveAlarmMessageResult, are told apart by the
 * address of their result record and go on through further queued signals. One lock guards the
 * targets, the open cycle and the state of the search. Records the device library may still write
 * into are handed to StoppedEventSearches when their target or this object goes.
 */
#include "interface/search/IfAlarmLogViewer.h"

#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "interface/search/IfPosViewer.h"
#include "interface/search/RecorderLabel.h"
#include "interface/search/StoppedEventSearches.h"

namespace {

// The workstation's wall-clock digits read as UTC, as the recorders count.
uint32_t alarmWallClockSeconds(const QDateTime& local) {
    return static_cast<uint32_t>(WallClockSeconds::fromLocal(local));
}

KyvAlarmMessageSearchInfo alarmRefreshRequest() {
    // Static, because the returned request carries only the pointer and is used after this
    // function has ended.
    static const char kNoKeyword[] = "";
    const QDateTime now = QDateTime::currentDateTime();
    KyvAlarmMessageSearchInfo request{};
    request.item22Filter = -1;
    request.item89Filter = -1;
    request.startTime =
        KyvTime{KYV_TIME_LINUX, alarmWallClockSeconds(now.addDays(-IfAlarmLogViewer::kRefreshDays)), 0};
    request.endTime = KyvTime{KYV_TIME_LINUX, alarmWallClockSeconds(now), 0};
    request.keyword = kNoKeyword;
    request.matchOptions = KYV_SEARCH_MATCH_REVERSE;
    return request;
}

// Queued connections copy their arguments into events, for which Qt must know these types; without
// the registration the slots would not be called.
void registerAlarmLogTypes() {
    qRegisterMetaType<AlarmRefreshResultInfo>("AlarmRefreshResultInfo");
    qRegisterMetaType<QList<AlarmRefreshResultInfo>>("QList<AlarmRefreshResultInfo>");
    qRegisterMetaType<KyvAlarmMessageSearchInfo*>("KyvAlarmMessageSearchInfo*");
    qRegisterMetaType<KyvSearchedAlarmMessageResult*>("KyvSearchedAlarmMessageResult*");
    qRegisterMetaType<KyvCode>("KyvCode");
}

} // namespace

IfAlarmLogViewer::IfAlarmLogViewer(QObject* parent)
    : QThread(parent), commandFacade(std::make_unique<IfCommandFacade>()) {
    registerAlarmLogTypes();
    connectManager = DVRConnectManager::getInstance(true);
    if (connectManager != nullptr)
        DVRConnectManager::returnInstance();
    // Queued, so that a signal emitted from any thread is handled in the thread this object lives
    // in.
    connect(this, &IfAlarmLogViewer::refreshAlarm, this, &IfAlarmLogViewer::onRefreshAlarm,
            Qt::QueuedConnection);
    connect(this, &IfAlarmLogViewer::searchAlarm, this, &IfAlarmLogViewer::onSearchAlarm,
            Qt::QueuedConnection);
    connect(this, &IfAlarmLogViewer::receiveRefresh, this, &IfAlarmLogViewer::onReceiveRefresh,
            Qt::QueuedConnection);
    connect(this, &IfAlarmLogViewer::receiveSearch, this, &IfAlarmLogViewer::onReceiveSearch,
            Qt::QueuedConnection);
    // Qt moves only objects without a parent, so with a parent the queued slots run in the
    // creating thread rather than in this one.
    if (parent == nullptr)
        moveToThread(this);
    start(QThread::InheritPriority);
}

IfAlarmLogViewer::~IfAlarmLogViewer() {
    // New refresh and search signals reach no slot from here on. stopRefresh comes after wait,
    // because the ended thread can then start no further request that the stop would miss.
    disconnect(this, &IfAlarmLogViewer::refreshAlarm, this, &IfAlarmLogViewer::onRefreshAlarm);
    disconnect(this, &IfAlarmLogViewer::searchAlarm, this, &IfAlarmLogViewer::onSearchAlarm);
    quit();
    wait();
    stopRefresh();
}

void IfAlarmLogViewer::startSearch(const QUuid& recorder, KyvAlarmMessageSearchInfo* info) {
    // Only the pointer is queued, so the request and its result record must stay alive until
    // onSearchAlarm has run, and the record until the search has ended.
    emit searchAlarm(recorder, info);
}

void IfAlarmLogViewer::stopSearch() {
    const int result = sendControl(currentSearchDevice(), KYVOPT_ALARM_MESSAGE_SEARCH_STOP, 0, 0);
    if (result != KYVCODE_S_OKAY)
        emit receiveError(result, kNoDetail);
}

void IfAlarmLogViewer::resetAlarm() {
    QMutexLocker locker(&lock);
    for (const auto& target : targets)
        sendControl(target->recorder, KYVOPT_ALARM_MESSAGE_RESET, 0, 0);
}

void IfAlarmLogViewer::receiveAlarmMessageResult(const QUuid& recorder,
                                                 KyvSearchedAlarmMessageResult* result) {
    if (result == nullptr)
        return;
    {
        QMutexLocker locker(&lock);
        // The address decides, without reading the record: anything but the record of the last
        // search is looked up among the refresh targets.
        if (result != searchResult) {
            takeRefreshAnswer(recorder, result);
            return;
        }
        searchRunningOn = QUuid();
    }
    emit receiveSearch(result, recorder);
}

void IfAlarmLogViewer::leaveSearch(std::shared_ptr<void> records) {
    // With the records in hand stopRefresh can stop a running search and keep them; without them
    // it leaves the search alone.
    QMutexLocker locker(&lock);
    searchRecords = std::move(records);
}

// With the lock held. Only records of this object are read: a stale or foreign pointer is not touched.
void IfAlarmLogViewer::takeRefreshAnswer(const QUuid& recorder, const KyvSearchedAlarmMessageResult* result) {
    for (const auto& target : targets) {
        if (!target->record || &target->record->result != result || !target->awaiting)
            continue;
        target->awaiting = false;
        if (result->kind != kRefreshKind)
            return;
        // Stamped with the current cycle, so that onReceiveRefresh can drop it if a new refresh
        // has begun by then.
        AlarmRefreshResultInfo info{labelOf(recorder), target->recorder, {}, cycle};
        // The reported count is cut to the array's size so that the copy cannot run past it.
        // Copying the entries also leaves the record free for the next cycle.
        const uint32_t count = std::min<uint32_t>(result->count, AlarmRefreshTarget::kCapacity);
        info.messages = QList<KyvAlarmMessageEntry>(target->record->entries.begin(),
                                                    target->record->entries.begin() + count);
        emit receiveRefresh(info);
        return;
    }
}

void IfAlarmLogViewer::addDevice(const QUuid& recorder) {
    if (connectManager == nullptr)
        return;
    const DvrConnectionInfo entry = connectManager->getDvrConnectionInfoByUUID(recorder);
    QMutexLocker locker(&lock);
    targets.push_back(std::make_unique<AlarmRefreshTarget>(recorder));
    if (entry.connected)
        targets.back()->prepareRecord();
}

void IfAlarmLogViewer::removeDevice(const QUuid& recorder) {
    std::shared_ptr<AlarmRefreshTarget::Record> unanswered;
    {
        QMutexLocker locker(&lock);
        const auto found = std::find_if(targets.begin(), targets.end(), [&recorder](const auto& target) {
            return target->recorder == recorder;
        });
        if (found == targets.end())
            return;
        // Its answer can no longer come to the open cycle, which ends without it.
        if ((*found)->awaiting) {
            unanswered = std::move((*found)->record);
            // With three answers expected and two in, removing the third recorder lowers the count
            // to two, and completeIfAllIn below then closes the cycle.
            --pendingCount;
        }
        targets.erase(found);
        if (cycleOpen)
            completeIfAllIn();
    }
    // The device library may still fill the record until the recorder's service closes.
    if (unanswered)
        StoppedEventSearches::keep(connectManager, recorder, std::move(unanswered));
}

void IfAlarmLogViewer::clearDevice() {
    QMutexLocker locker(&lock);
    searchDevice = QUuid();
}

QUuid IfAlarmLogViewer::currentSearchDevice() const {
    QMutexLocker locker(&lock);
    return searchDevice;
}

void IfAlarmLogViewer::getServerList(QStringList& names, QList<QUuid>& ids) const {
    IfPosViewer::getServerList(connectManager, names, ids);
}

int IfAlarmLogViewer::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                              intptr_t param2) {
    return executeOnMediaService(connectManager, recorder, op, service, id, param1, param2, true);
}

void IfAlarmLogViewer::onRefreshAlarm() {
    qDebug() << "IfAlarmLogViewer onRefreshAlarm.";
    KyvAlarmMessageSearchInfo request = alarmRefreshRequest();
    // The lock stays held through all sends, so an answer reported by another thread waits until
    // its target is marked as awaiting.
    QMutexLocker locker(&lock);
    results.clear();
    pendingCount = 0;
    ++cycle;
    cycleOpen = true;
    // The manager's list is taken only while there is no target; otherwise the targets already
    // present decide who is asked.
    if (targets.empty())
        addTargetsFromManager();
    for (const auto& target : targets)
        askTarget(*target, request);
    // Needed when no request was accepted, because no answer will then come to close the cycle.
    completeIfAllIn();
}

// With the lock held: every recorder of the manager becomes a target, in the manager's order.
void IfAlarmLogViewer::addTargetsFromManager() {
    if (connectManager == nullptr)
        return;
    // Empty while the manager terminates.
    const QList<DvrConnectionInfo> entries = connectManager->getDvrConnectionInfoList();
    for (const DvrConnectionInfo& entry : entries)
        targets.push_back(std::make_unique<AlarmRefreshTarget>(entry.dvrId));
}

// With the lock held. A refused request is neither counted nor reported.
void IfAlarmLogViewer::askTarget(AlarmRefreshTarget& target, KyvAlarmMessageSearchInfo& request) {
    if (connectManager == nullptr || !connectManager->getDvrConnectionInfoByUUID(target.recorder).connected)
        return;
    // A record the device library may still fill from an unanswered earlier cycle is not rewritten.
    if (target.awaiting)
        return;
    // The one request is reused for all targets, but each gets its own record, whose address later
    // identifies the answer.
    request.result = target.prepareRecord();
    if (sendControl(target.recorder, KYVOPT_ALARM_MESSAGE_SEARCH_START, reinterpret_cast<intptr_t>(&request),
                    IfCommandFacade::kModeWithoutCursor) != KYVCODE_S_OKAY)
        return;
    target.awaiting = true;
    ++pendingCount;
    qDebug() << "IfAlarmLogViewer onRefreshAlarm:" << connectManager->getIndexByUUID(target.recorder);
}

void IfAlarmLogViewer::onReceiveRefresh(AlarmRefreshResultInfo info) {
    QMutexLocker locker(&lock);
    // An answer queued in cycle 4 and handled after cycle 5 has begun is dropped, as it would
    // count towards the wrong set.
    if (!cycleOpen || info.cycle != cycle)
        return;
    results.append(info);
    completeIfAllIn();
}

// With the lock held.
void IfAlarmLogViewer::completeIfAllIn() {
    // With nothing pending, 0 < 0 is false and an empty list is announced at once.
    if (results.size() < pendingCount)
        return;
    cycleOpen = false;
    emit completeRefresh(results);
}

void IfAlarmLogViewer::onSearchAlarm(QUuid recorder, KyvAlarmMessageSearchInfo* info) {
    KyvSearchedAlarmMessageResult* result = info->result;
    {
        QMutexLocker locker(&lock);
        searchDevice = recorder;
        // Stored before the command goes out, so that an answer arriving during the send is
        // recognised as the search's.
        searchResult = result;
    }
    result->kind = kSearchKind;
    const int code = sendControl(recorder, KYVOPT_ALARM_MESSAGE_SEARCH_START,
                                 reinterpret_cast<intptr_t>(info), IfCommandFacade::kModeWithoutCursor);
    if (code == KYVCODE_S_OKAY) {
        QMutexLocker locker(&lock);
        searchRunningOn = recorder;
        return;
    }
    emit receiveError(code, kNoDetail);
    // A refused search still ends with completeSearch, as an empty page without a label, so the
    // receiver is not left waiting.
    result->count = 0;
    emit completeSearch(result, QString());
}

void IfAlarmLogViewer::onReceiveSearch(KyvSearchedAlarmMessageResult* result, QUuid recorder) {
    emit completeSearch(result, labelOf(recorder));
}

void IfAlarmLogViewer::stopRefresh() {
    qDebug() << "IfAlarmLogViewer stopRefresh.";
    QMutexLocker locker(&lock);
    for (const auto& target : targets) {
        // Moving the record out leaves the target without one, so takeRefreshAnswer ignores a late
        // answer for it.
        if (target->awaiting)
            stopAndKeep(target->recorder, std::move(target->record));
    }
    if (!searchRunningOn.isNull() && searchRecords)
        stopAndKeep(searchRunningOn, std::move(searchRecords));
}

// An accepted stop ends the search only once the recorder has closed it; until then, or until its service
// closes, the device library may still write a page into the records.
void IfAlarmLogViewer::stopAndKeep(const QUuid& recorder, std::shared_ptr<void> records) {
    qDebug() << "IfAlarmLogViewer stopRefresh:" << recorder;
    const int result =
        sendControl(recorder, KYVOPT_ALARM_MESSAGE_SEARCH_STOP, 0, IfCommandFacade::kModeWithoutCursor);
    // No search was running on the recorder, so the records need not be kept and this reference to
    // them ends here.
    if (result == KYVCODE_E_COMMAND_NOT_STARTED)
        return;
    if (result != KYVCODE_S_OKAY)
        emit receiveError(result, kNoDetail);
    StoppedEventSearches::keep(connectManager, recorder, std::move(records));
}

int IfAlarmLogViewer::sendControl(const QUuid& recorder, int option, intptr_t param1, int mode) {
    IfCommand command(recorder, kOpControl, kAlarmMessageService, option, param1, 0, this);
    commandFacade->executeCommand(&command, mode);
    return command.result;
}

QString IfAlarmLogViewer::labelOf(const QUuid& recorder) {
    return recorderLabel(connectManager != nullptr ? connectManager->getIndexByUUID(recorder) : -1);
}
