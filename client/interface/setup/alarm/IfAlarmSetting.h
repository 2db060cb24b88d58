#pragma once

#include <QUuid>

#include <array>
#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/common/IfFacadeRequest.h"

// The alarm rules of a recorder (service 6): the list of up to 32 alarms with their full settings, the alarm
// schedule, adding and deleting alarms, the test e-mail and the PTZ-preset action of an alarm. Each request
// runs synchronously through the class's own facade; a null recorder is the one selected in the setup tree.
// About 1.4 MB: pages keep one object.
class IfAlarmSetting : public IfFacadeRequest {
public:
    static constexpr int kCapacity = 32;

    IfAlarmSetting();
    ~IfAlarmSetting() override;
    // The count and the ids of the recorder's alarms; the count is held within the 32 entries.
    int getAlarmList(const QUuid& recorder = QUuid());
    // Clears the entry but for its id, then reads it.
    void getAlarm(int index, const QUuid& recorder = QUuid());
    void getAlarmSchedule(const QUuid& recorder = QUuid());
    // The command's result, 1 on success.
    int setAlarm(AlarmRuleRecord* entry, const QUuid& recorder = QUuid());
    // The command's result, 1 on success.
    int setAlarmSchedule(const QUuid& recorder = QUuid());
    // The recorder stores the rule under a new alarmId; the command's result, 1 on success.
    int addAlarm(AlarmRuleRecord* entry, const QUuid& recorder = QUuid());
    // The recorder deletes the rule of the entry's alarmId; the command's result.
    int deleteAlarm(AlarmRuleRecord* entry, const QUuid& recorder = QUuid());
    int testEmail(AlarmMailBlock* mail, int unused, const QUuid& recorder = QUuid());
    // The recorder fills the buffer with the PTZ-preset action of the alarm of that id.
    void getPtzPresetAction(int32_t alarmId, AlarmPtzPresetBlock* buffer, const QUuid& recorder = QUuid());
    // The list, every listed alarm up to the first failing one, and the schedule.
    void getAllAlarms();

    AlarmScheduleRecord* getScheduleRecord() { return scheduleRecord; }
    AlarmList* getData() { return alarmList; }
    // Count 0 and every entry cleared with id -1, the schedule cleared.
    void initDataStructure();

private:
    int request(const QUuid& recorder, int op, int id, void* first, void* second);

    AlarmList* alarmList = nullptr;
    AlarmList alarmHead{};
    std::array<AlarmRuleRecord, kCapacity> alarmEntries{};
    AlarmScheduleRecord* scheduleRecord = nullptr;
    AlarmScheduleRecord schedule{};
    // The "no selection" word that list and schedule reads point at.
    int32_t noAlarm = -1;
};
