/*
 * Holds a recorder's alarm rules and one schedule record in memory and exchanges them with its
 * alarm service. getAlarmList fetches the list through a head that points to the entries, and the
 * id in an entry is then used to fetch the full rule. getAllAlarms runs the whole sequence: reset,
 * list, each rule, schedule. Adding or deleting a rule does not refresh the stored list, so it has
 * to be read again afterwards.
 */
#include "interface/setup/alarm/IfAlarmSetting.h"

#include <QtDebug>

#include <cstring>

#include "interface/setup/common/IfRequestBase.h"
#include "interface/setup/common/OperationTraceLines.h"
#include "interface/setup/common/SettingCallResult.h"

namespace {

constexpr int kAlarmService = 6;
constexpr int kAlarmListId = 3000001;
constexpr int kAlarmId = 3100000;
constexpr int kScheduleId = 3100002;
constexpr int kPtzPresetActionId = 3120009;
constexpr int kAddAlarm = 55;
constexpr int kDeleteAlarm = 56;
constexpr int kTestEmail = 73;

} // namespace

IfAlarmSetting::IfAlarmSetting() {
    qDebug("IfAlarmSetting initDataStructure");
    initDataStructure();
    alarmList = &alarmHead;
    scheduleRecord = &schedule;
}

IfAlarmSetting::~IfAlarmSetting() = default;

void IfAlarmSetting::initDataStructure() {
    alarmHead = AlarmList{};
    std::memset(alarmEntries.data(), 0, sizeof(alarmEntries));
    std::memset(&schedule, 0, sizeof(schedule));
    for (AlarmRuleRecord& entry : alarmEntries) {
        // Comes after the zeroing, so that a slot not yet read carries the id -1 and not 0.
        entry.alarmId = -1;
    }
    // The head was replaced above, so its link to the entries has to be set again before a list
    // request uses it.
    alarmHead.rules = alarmEntries.data();
}

int IfAlarmSetting::request(const QUuid& recorder, int op, int id, void* first, void* second) {
    return runCommand(recorder, op, kAlarmService, id, first, second, 0);
}

int IfAlarmSetting::getAlarmList(const QUuid& recorder) {
    OperationTraceLines trace("IfAlarmSetting::getAlarmList");
    if (alarmList == nullptr) {
        return 0;
    }
    // A request that writes nothing then leaves an empty list instead of the previous count.
    alarmList->count = 0;
    alarmList->capacity = kCapacity;
    // Set again before each use, because the request receives a writable pointer to it.
    noAlarm = -1;
    const int result = request(recorder, kOpGet, kAlarmListId, &noAlarm, alarmList);
    // The recorder's count may claim more alarms than there are entries.
    alarmList->count = countWithin(alarmList->count, kCapacity);
    return result;
}

void IfAlarmSetting::getAlarm(int index, const QUuid& recorder) {
    OperationTraceLines trace("IfAlarmSetting::getAlarm");
    if (index < 0 || index >= kCapacity) {
        return;
    }
    AlarmRuleRecord& entry = alarmEntries[static_cast<size_t>(index)];
    // The id tells the recorder which rule is wanted, so it is saved across the clearing: an entry
    // with id 7 goes out all zero except for that 7.
    const int32_t id = entry.alarmId;
    std::memset(&entry, 0, sizeof(entry));
    entry.alarmId = id;
    request(recorder, kOpGet, kAlarmId, &entry, &entry);
}

void IfAlarmSetting::getAlarmSchedule(const QUuid& recorder) {
    OperationTraceLines trace("IfAlarmSetting::getAlarmSchedule");
    // The schedule is fetched only after a successful list read; otherwise the stored schedule
    // stays as it was.
    if (scheduleRecord == nullptr || getAlarmList() != kSuccess) {
        return;
    }
    std::memset(scheduleRecord, 0, sizeof(*scheduleRecord));
    noAlarm = -1;
    request(recorder, kOpGet, kScheduleId, &noAlarm, scheduleRecord);
}

int IfAlarmSetting::setAlarm(AlarmRuleRecord* entry, const QUuid& recorder) {
    OperationTraceLines trace("IfAlarmSetting::setAlarm");
    return request(recorder, kOpSet, kAlarmId, entry, entry);
}

// Sends the stored schedule record whole, so it should be read and edited before this call.
int IfAlarmSetting::setAlarmSchedule(const QUuid& recorder) {
    OperationTraceLines trace("IfAlarmSetting::setAlarmSchedule");
    return request(recorder, kOpSet, kScheduleId, nullptr, scheduleRecord);
}

int IfAlarmSetting::addAlarm(AlarmRuleRecord* entry, const QUuid& recorder) {
    OperationTraceLines trace("IfAlarmSetting::addAlarm");
    return request(recorder, kOpControl, kAddAlarm, entry, nullptr);
}

int IfAlarmSetting::deleteAlarm(AlarmRuleRecord* entry, const QUuid& recorder) {
    OperationTraceLines trace("IfAlarmSetting::deleteAlarm");
    return request(recorder, kOpControl, kDeleteAlarm, entry, nullptr);
}

int IfAlarmSetting::testEmail(AlarmMailBlock* mail, int, const QUuid& recorder) {
    OperationTraceLines trace("IfAlarmSetting::testEmail");
    return request(recorder, kOpControl, kTestEmail, mail, nullptr);
}

// A get: action codes end at 199, so a control of this id would reach nothing.
void IfAlarmSetting::getPtzPresetAction(int32_t alarmId, AlarmPtzPresetBlock* buffer, const QUuid& recorder) {
    OperationTraceLines trace("IfAlarmSetting::getPtzPresetAction");
    // When the list read fails, the buffer is left untouched, so a caller should not take its
    // contents for a fresh answer.
    if (getAlarmList() != kSuccess) {
        return;
    }
    request(recorder, kOpGet, kPtzPresetActionId, &alarmId, buffer);
}

void IfAlarmSetting::getAllAlarms() {
    OperationTraceLines trace("IfAlarmSetting::getAllAlarms");
    if (alarmList == nullptr) {
        return;
    }
    // Drops everything from an earlier load first, so that a failure further down cannot leave old
    // rules looking current.
    initDataStructure();
    alarmList->capacity = kCapacity;
    if (getAlarmList() != kSuccess) {
        return;
    }
    // Stops at the first rule that fails. With a count of 5 and a failure at index 2, rules 0 and
    // 1 are complete, 3 and 4 hold no more than the list read gave them, and the count stays 5.
    for (int index = 0; index < alarmList->count; ++index) {
        AlarmRuleRecord* entry = &alarmEntries[static_cast<size_t>(index)];
        if (request(QUuid(), kOpGet, kAlarmId, entry, entry) != kSuccess) {
            break;
        }
    }
    // Runs even when the loop stopped early, and reads the list once more before it asks for the
    // schedule.
    getAlarmSchedule();
}
