/*
 * Describes the header and reset blocks of an alarm rule and handles whole rule lists in both
 * directions. Reading takes one item at a time and passes it on with the list's header; writing
 * goes over the caller's rules twice, first to check them all against kRuleMembers and then to
 * queue them.
 */
#include "AlarmRecords.h"

#include <cstring>
#include <span>

#include "AlarmFields.h"
#include "AlarmGroups.h"
#include "SettingEntries.h"

namespace quorsetting {

namespace {

using namespace alarmfields;
using Header = AlarmRuleHeader;
using Reset = AlarmResetBlock;

constexpr SettingField kHeaderFields[] = {
    text(69, "", offsetof(Header, name), sizeof Header::name),
    text(31, "", offsetof(Header, description), sizeof Header::description),
    number(89, "", offsetof(Header, generalWord)),
    number(65, "type=87", offsetof(Header, triggerMode)),
};

constexpr SettingField kResetFields[] = {
    number(70, "type=75", offsetof(Reset, sensorCount)),
    digitList(22, "type=98", offsetof(Reset, resetWhenHigh), sizeof Reset::resetWhenHigh,
              offsetof(Reset, sensorCount)),
    digitList(22, "type=99", offsetof(Reset, resetWhenLow), sizeof Reset::resetWhenLow,
              offsetof(Reset, sensorCount)),
    digitRows(22, "type=94", offsetof(Reset, cameraSensorHigh), sizeof Reset::cameraSensorHigh[0], 36,
              offsetof(Reset, cameraSensorCount)),
    digitRows(22, "type=95", offsetof(Reset, cameraSensorLow), sizeof Reset::cameraSensorLow[0], 36,
              offsetof(Reset, cameraSensorCount)),
    number(38, "type=72", offsetof(Reset, resetAfterTime)),
    number(54, "type=72", offsetof(Reset, resetTime)),
};

static_assert(sizeof(AlarmList) == sizeof(SettingListHeader) &&
                  offsetof(AlarmList, rules) == offsetof(SettingListHeader, entries),
              "a rule list is read as a list header");

} // namespace

extern const FieldTable kAlarmRuleHeaderTable{kHeaderFields};
extern const FieldTable kAlarmResetTable{kResetFields};

void readAlarmIds(const SettingItem& item, void* record, int32_t tableSize) {
    SettingListHeader header;
    // The header is copied out bytewise because the record comes untyped. Its pointer still leads
    // to the caller's rules, while a change to the copy itself would be lost.
    std::memcpy(&header, record, sizeof header);
    readEntryId(item, header, sizeof(AlarmRuleRecord), tableSize);
}

int writeAlarmList(SettingQueue& queue, SettingHeader header, const AlarmList* list) {
    // The null tests come first, so a null rule array gives 1004 even with a count of 0 or less.
    if (list == nullptr || list->rules == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (list->count < 0)
        return 0;
    // The rules are read from the caller's array, which holds no more than its capacity.
    if (list->count > list->capacity)
        return KYVCODE_E_INVALID_PARAMETER;
    const std::span<const AlarmRuleRecord> rules(list->rules, static_cast<size_t>(list->count));
    // Checking every rule before the first write keeps a bad third rule from leaving the first two
    // in the queue.
    for (const AlarmRuleRecord& rule : rules)
        if (int result = checkGroup(alarmgroups::kRuleMembers, &rule); result != KYVCODE_S_OKAY)
            return result;
    for (const AlarmRuleRecord& rule : rules) {
        // header is this function's own copy, so the caller's index stays as it was.
        header.index = rule.alarmId;
        if (int result = writeGroup(queue, header, alarmgroups::kRuleMembers, &rule);
            result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

} // namespace quorsetting
