/*
 * Describes the parts of a user account as field tables and moves a whole table of users to and
 * from setting items. The user table has a single field whose codec checks, writes or reads the
 * list, handing each user to the block functions under kUserId. Users are told apart by the header
 * index, which carries the user's id and not the position in the list, on the way out as on the
 * way in.
 */
#include "UserRecords.h"

#include <algorithm>
#include <cstddef>

#include "SettingBlocks.h"
#include "SettingEntries.h"
#include "SettingHeader.h"
#include "SettingQueue.h"

namespace quorsetting {

namespace {

using Account = UserAccountBlock;
using Rights = UserRightsBlock;

constexpr int32_t kUserId = 4100000;

// The cell list covers cameraCount and cameras as one stretch of memory, so the two members must
// stay adjacent and in that order.
constexpr SettingField kAccountFields[] = {
    numberField(120, "", offsetof(Account, level)),
    // More than the cameras there are: the cameras there are.
    withFlags({17, "", ValueForm::CellList, offsetof(Account, cameraCount),
              sizeof Account::cameraCount + sizeof Account::cameras},
              kCountCutToRoom),
    textField(123, "", offsetof(Account, userName), sizeof Account::userName),
    textField(75, "", offsetof(Account, password), sizeof Account::password),
    textField(31, "", offsetof(Account, description), sizeof Account::description),
};

// Kinds have meaning only within their table: 123 is the number userManagement here but the text
// userName in kAccountFields.
constexpr SettingField kRightsFields[] = {
    numberField(114, "", offsetof(Rights, systemSetting)), numberField(14, "", offsetof(Rights, camera)),
    numberField(1, "", offsetof(Rights, alarmSetting)),    numberField(123, "", offsetof(Rights, userManagement)),
    numberField(100, "", offsetof(Rights, schedule)),      numberField(7, "", offsetof(Rights, k7)),
    numberField(92, "", offsetof(Rights, k92)),            numberField(37, "", offsetof(Rights, emap)),
    numberField(87, "", offsetof(Rights, powerOff)),       numberField(85, "", offsetof(Rights, playback)),
    numberField(95, "", offsetof(Rights, k95)),            numberField(96, "", offsetof(Rights, record)),
};

constexpr SettingField kTimeSpanFields[] = {
    numberField(38, "type=86", offsetof(UserTimeSpanBlock, enabled)),
    {28, "type=3 unit=6", ValueForm::OsTimeText, offsetof(UserTimeSpanBlock, activation), sizeof(KyvTime)},
    {28, "type=29 unit=6", ValueForm::OsTimeText, offsetof(UserTimeSpanBlock, expiry), sizeof(KyvTime)},
};

constexpr SettingField kRemoteAccessFields[] = {
    numberField(38, "type=43", offsetof(UserRemoteAccessBlock, unlimited)),
    numberField(54, "type=2", offsetof(UserRemoteAccessBlock, remoteAccessTime)),
};

// The users a table write sends: those in use, within the room the caller gave.
int32_t sentUserCount(const SettingListHeader& users) {
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed. A count of 12 with a capacity of 8 gives 8; a capacity of -1 gives
    // 0.
    return std::clamp(users.count, 0, std::max(users.capacity, 0));
}

const UserEntry* usersOf(const void* record) {
    return static_cast<const UserEntry*>(static_cast<const SettingListHeader*>(record)->entries);
}

// Must pass before writeUserTable runs, because that function indexes the entries without testing
// the pointer. A negative count gives 0, which is not KYVCODE_S_OKAY. The record itself must not
// be null.
int checkUserTable(const void* record) {
    const auto* users = static_cast<const SettingListHeader*>(record);
    if (users->entries == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    if (users->count < 0)
        return 0;
    for (int32_t user = 0; user < sentUserCount(*users); ++user)
        if (int result = checkBlock(kUserId, &usersOf(record)[user]); result != KYVCODE_S_OKAY)
            return result;
    return KYVCODE_S_OKAY;
}

int writeUserTable(SettingQueue& queue, const SettingHeader& header, const void* record) {
    SettingHeader userHeader = header;
    userHeader.settingId = kUserId;
    for (int32_t user = 0; user < sentUserCount(*static_cast<const SettingListHeader*>(record)); ++user) {
        // Users with ids 3 and 7 go out under index 3 and 7, wherever they stand in the list;
        // readUserTable looks entries up by the same number.
        userHeader.index = usersOf(record)[user].id;
        if (int result = writeBlock(queue, userHeader, kUserId, &usersOf(record)[user]); result != KYVCODE_S_OKAY)
            return result;
    }
    return KYVCODE_S_OKAY;
}

// An item whose index matches no entry is dropped, so the entries need their ids before their
// contents are read.
void readUserTable(const SettingItem& item, void* record) {
    if (void* user = matchEntry(*static_cast<SettingListHeader*>(record), sizeof(UserEntry), item.index))
        readBlock(kUserId, item, user);
}

constexpr RecordCodec kUserTableCodec{checkUserTable, writeUserTable, readUserTable};
constexpr SettingField kUserTableFields[] = {recordField(kUserTableCodec)};

} // namespace

extern const FieldTable kUserAccountTable{kAccountFields};
extern const FieldTable kUserRightsTable{kRightsFields};
extern const FieldTable kUserTimeSpanTable{kTimeSpanFields};
extern const FieldTable kUserRemoteAccessTable{kRemoteAccessFields};
extern const FieldTable kUserTableTable{kUserTableFields};

void readUserIds(const SettingItem& item, void* record, int32_t tableSize) {
    readEntryId(item, *static_cast<SettingListHeader*>(record), sizeof(UserEntry), tableSize);
}

} // namespace quorsetting
