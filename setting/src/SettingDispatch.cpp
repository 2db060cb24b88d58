/*
 * Holds the constant table that decides, for each known setting id, which ids a read queues, whose
 * description reads the reply and whether a write is allowed. The helpers own, group and list
 * build its entries, and the arrays before it are what the entries' spans point into. The
 * conversation code finds an entry with findSettingId and asks isInFamilyRanges only when there is
 * none. Nothing here changes at run time, so lookups need no locking or set-up.
 */
#include "SettingDispatch.h"

#include <algorithm>
#include <iterator>

namespace quorsetting {

namespace {

constexpr bool kWrite = true;
// The write conversation refuses an id marked this way with KYVCODE_E_INVALID_PARAMETER before it
// queues anything.
constexpr bool kReadOnly = false;

// A read queues the id itself and reads with the record description of `parserId`.
constexpr SettingIdEntry own(int32_t id, bool writable, int32_t parserId = 0) {
    // The empty span makes the read queue the id itself. Parser id 0 means the same id, so
    // own(1440002, kReadOnly, 1100003) queues 1440002 but reads its reply with the description of
    // 1100003.
    return {id, ReadForm::OwnItem, {}, parserId == 0 ? id : parserId, writable};
}

// The entry keeps a view of `members`, not a copy, so the array must live as long as the table.
// The span steers reads; the write conversation passes on the id and the record without it.
constexpr SettingIdEntry group(int32_t id, std::span<const int32_t> members, bool writable = kWrite,
                               int32_t parserId = 0) {
    return {id, ReadForm::Group, members, parserId == 0 ? id : parserId, writable};
}

// Lists are read-only without exception. `parserId` stands before `queued`, so an entry that needs
// only a queued span passes 0 first, as 1310001 does.
constexpr SettingIdEntry list(int32_t id, int32_t parserId = 0, std::span<const int32_t> queued = {}) {
    return {id, ReadForm::List, queued, parserId == 0 ? id : parserId, kReadOnly};
}

// System family.
constexpr int32_t kSystem[] = {1100002, 1100003, 1200001, 1200002, 1210001, 1210002, 1210003, 1210004,
                               1210005, 1300001, 1300002, 1300003, 1300004, 1300005, 1310002, 1320001,
                               1320002, 1410003, 1410002, 1420001, 1420002, 1430001, 1430002};
// kStorage, kNetwork, kConfiguration and kDevices, put one after the other, give exactly kSystem.
// An id added to one of them has to be added to kSystem as well if a read of 1000000 is to ask for
// it.
constexpr int32_t kStorage[] = {1100002, 1100003};
constexpr int32_t kNetwork[] = {1200001, 1200002, 1210001, 1210002, 1210003, 1210004, 1210005};
constexpr int32_t kConfiguration[] = {1300001, 1300002, 1300003, 1300004, 1300005, 1310002, 1320001, 1320002};
constexpr int32_t kHolidays[] = {1310002};
// Duplicates are not dropped: a read of 1310001 queues that id two times in one request.
constexpr int32_t kHolidayListTwice[] = {1310001, 1310001};
constexpr int32_t kBackup[] = {1320001, 1320002};
// Made of the next three arrays in order. The position in an array is the order in which a read
// queues the ids, so 1410003 is asked for before 1410002.
constexpr int32_t kDevices[] = {1410003, 1410002, 1420001, 1420002, 1430001, 1430002};
constexpr int32_t kPosDevices[] = {1410003, 1410002};
constexpr int32_t kAlarmInputs[] = {1420001, 1420002};
constexpr int32_t kAlarmOutputs[] = {1430001, 1430002};
constexpr int32_t kDiskGroup[] = {1440002};

// Camera family.
constexpr int32_t kCamera[] = {2100001, 2100002, 2110001, 2110002, 2110003, 2110004,
                               2110005, 2120001, 2120002, 2120003, 2120004, 2121001,
                               2121002, 2122001, 2122002, 2130001, 2130003};
constexpr int32_t kCameraImage[] = {2110001, 2110002, 2110003, 2110004, 2110005};
// Ends with the ids of kCameraSensor and kCameraRelay, which can also be read as groups of their
// own.
constexpr int32_t kCameraStream[] = {2120001, 2120002, 2120003, 2120004, 2121001, 2121002, 2122001, 2122002};
constexpr int32_t kCameraSensor[] = {2121001, 2121002};
constexpr int32_t kCameraRelay[] = {2122001, 2122002};
// 2130002 is in this group but not in kCamera, so reads of 2000000 and 2100000 do not ask for it,
// while reads of 2130000 and 6000001 do.
constexpr int32_t kRecordSchedule[] = {2130001, 2130002, 2130003};

// Alarm family.
constexpr int32_t kAlarmRule[] = {3100001, 3100002, 3100003, 3110001, 3110002, 3111001, 3111002, 3111003,
                                  3120001, 3120002, 3120003, 3120004, 3120005, 3120006, 3120007, 3120008,
                                  3120009, 3120010, 3121001, 3121002, 3121003, 3121004};
constexpr int32_t kAlarmCondition[] = {3110001, 3110002, 3111001, 3111002, 3111003};
constexpr int32_t kAlarmConditionDetail[] = {3111001, 3111002, 3111003};
// The same fourteen ids that end kAlarmRule, in another order: here 3121001 to 3121004 follow
// 3120006, there they follow 3120010.
constexpr int32_t kAlarmAction[] = {3120001, 3120002, 3120003, 3120004, 3120005, 3120006, 3121001,
                                    3121002, 3121003, 3121004, 3120007, 3120008, 3120009, 3120010};
constexpr int32_t kAlarmActionDetail[] = {3121001, 3121002, 3121003, 3121004};

// User family.
constexpr int32_t kUser[] = {4100001, 4100002, 4100003, 4100004};

// PTZ family.
constexpr int32_t kPtzSetup[] = {5100001, 5100002, 5100003, 5100004, 5100005};
constexpr int32_t kPtzControl[] = {5200001, 5200002, 5200003, 5200004};

// The search takes the first match, so an id must appear once; the order of the entries has no
// other effect. The parser id counts for reads alone: 2121001 is read with the description of
// 1420001, but a write looks for a block under 2121001 itself. 1210000 is an own item although
// 1210001 to 1210005 exist, so its read queues just 1210000.
constexpr SettingIdEntry kSettingIds[] = {
    group(1000000, kSystem),
    own(1000001, kReadOnly),
    group(1100000, kStorage),
    list(1100001),
    own(1100002, kWrite),
    own(1100003, kWrite),
    group(1200000, kNetwork),
    own(1200001, kWrite),
    own(1200002, kWrite),
    own(1210000, kWrite),
    own(1210001, kWrite),
    own(1210002, kWrite),
    own(1210003, kWrite),
    own(1210004, kWrite),
    own(1210005, kWrite),
    group(1300000, kConfiguration),
    own(1300001, kWrite),
    own(1300002, kWrite),
    own(1300003, kWrite),
    own(1300004, kWrite),
    own(1300005, kWrite),
    group(1310000, kHolidays, kReadOnly),
    list(1310001, 0, kHolidayListTwice),
    own(1310002, kReadOnly),
    group(1320000, kBackup),
    own(1320001, kWrite),
    own(1320002, kWrite),
    group(1400000, kDevices),
    group(1410000, kPosDevices),
    list(1410001),
    own(1410002, kWrite),
    own(1410003, kWrite),
    group(1420000, kAlarmInputs),
    own(1420001, kWrite),
    own(1420002, kWrite),
    group(1430000, kAlarmOutputs),
    own(1430001, kWrite),
    own(1430002, kWrite),
    group(1440000, kDiskGroup, kReadOnly),
    list(1440001, 1100001),
    own(1440002, kReadOnly, 1100003),

    group(2000000, kCamera),
    list(2000001),
    group(2100000, kCamera),
    own(2100001, kWrite),
    own(2100002, kWrite),
    group(2110000, kCameraImage),
    own(2110001, kWrite),
    own(2110002, kWrite),
    own(2110003, kWrite),
    own(2110004, kWrite),
    own(2110005, kWrite),
    group(2120000, kCameraStream),
    own(2120001, kWrite),
    own(2120002, kWrite),
    own(2120003, kWrite),
    own(2120004, kWrite),
    group(2121000, kCameraSensor),
    own(2121001, kWrite, 1420001),
    own(2121002, kWrite),
    group(2122000, kCameraRelay),
    own(2122001, kWrite, 1420001),
    own(2122002, kWrite),
    group(2130000, kRecordSchedule),
    own(2130001, kWrite),
    own(2130002, kWrite),
    own(2130003, kWrite),

    group(3000000, kAlarmRule),
    list(3000001),
    group(3100000, kAlarmRule),
    own(3100001, kWrite),
    own(3100002, kWrite),
    own(3100003, kWrite),
    group(3110000, kAlarmCondition),
    own(3110001, kWrite),
    own(3110002, kWrite),
    group(3111000, kAlarmConditionDetail),
    own(3111001, kWrite),
    own(3111002, kWrite),
    own(3111003, kWrite),
    group(3120000, kAlarmAction),
    own(3120001, kWrite),
    own(3120002, kWrite),
    own(3120003, kWrite),
    own(3120004, kWrite),
    own(3120005, kWrite),
    own(3120006, kWrite),
    own(3120007, kWrite),
    own(3120008, kWrite),
    own(3120009, kWrite),
    own(3120010, kWrite),
    group(3121000, kAlarmActionDetail),
    own(3121001, kWrite),
    own(3121002, kWrite),
    own(3121003, kWrite),
    own(3121004, kWrite),

    group(4000000, kUser),
    list(4000001),
    group(4100000, kUser),
    own(4100001, kWrite),
    own(4100002, kWrite),
    own(4100003, kWrite),
    own(4100004, kWrite),

    group(5100000, kPtzSetup),
    own(5100001, kWrite),
    own(5100002, kWrite),
    own(5100003, kWrite),
    own(5100004, kWrite),
    own(5100005, kWrite),
    group(5200000, kPtzControl),
    own(5200001, kWrite),
    own(5200002, kWrite),
    own(5200003, kWrite),
    own(5200004, kWrite),

    // Read as the camera family's group; written camera by camera.
    group(kAllRecordSchedulesId, kRecordSchedule, kWrite, 2000000),
};

constexpr int32_t kFirstFamilyId = 1000000;
// The end is exclusive: 5999999 is in range and 6000000 is not. kAllRecordSchedulesId lies above
// it and is found through its table entry.
constexpr int32_t kEndOfFamilies = 6000000;

} // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// must not free it.
const SettingIdEntry* findSettingId(int32_t id) {
    const auto found = std::find_if(std::begin(kSettingIds), std::end(kSettingIds),
                                    [id](const SettingIdEntry& entry) { return entry.id == id; });
    return found == std::end(kSettingIds) ? nullptr : found;
}

bool isInFamilyRanges(int32_t id) {
    return id >= kFirstFamilyId && id < kEndOfFamilies;
}

} // namespace quorsetting
