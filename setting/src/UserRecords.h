#pragma once

#include "FieldTable.h"
#include "QuorSetting.h"

namespace quorsetting {

// Record descriptions of the user accounts: the four blocks of a user and the user table.
extern const FieldTable kUserAccountTable;
extern const FieldTable kUserRightsTable;
extern const FieldTable kUserTimeSpanTable;
extern const FieldTable kUserRemoteAccessTable;
extern const FieldTable kUserTableTable;

// Entry ids of the user table's list read.
void readUserIds(const SettingItem& item, void* record, int32_t tableSize);

} // namespace quorsetting
