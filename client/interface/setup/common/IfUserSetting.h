#pragma once

#include <QUuid>

#include <array>

#include "QuorSetting.h"
#include "interface/setup/common/IfRequestBase.h"

// The user accounts of a recorder: the list, single users, adding and deleting, and the most users the
// recorder takes. Keeps the recorder that its last request went to.
class IfUserSetting : public IfRequestBase {
public:
    static constexpr int kCapacity = 256;

    IfUserSetting();

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;

    // The user count, then (unless the recorder is out of memory) the list.
    void getUserList(const QUuid& recorder = QUuid());
    // Read or send the entry at that index of the list in use; nothing for an index outside it.
    void getUser(int index, const QUuid& recorder = QUuid());
    void setUser(int index, const QUuid& recorder = QUuid());
    // The recorder gives the new user its id.
    void addUser(UserEntry* entry, const QUuid& recorder = QUuid());
    void deleteUser(UserEntry* entry, const QUuid& recorder = QUuid());
    // The recorder's maximum, which stays in the header's capacity until the next getUserList.
    int getMaxUserCount(const QUuid& recorder = QUuid());

    SettingListHeader* getRecord() { return userList; }
    void clearUserList();
    // Prepares the list once; points the list in use at it every time.
    void initDataStructure();

private:
    UserEntry* entryAt(int index);

    SettingListHeader* userList = nullptr;
    SettingListHeader userHead{};
    std::array<UserEntry, kCapacity> userEntries{};
    bool prepared = false;
    QUuid resolvedRecorder;
};
