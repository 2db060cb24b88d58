/*
 * Keeps one fixed array of 256 user entries behind a list header and exchanges it with a recorder.
 * A list read asks for the count first and then for the entries; single users are read and sent by
 * their index in that array, while adding and deleting take an entry from the caller. The header
 * is shared by the list read and the query for the maximum, so each changes what the other left in
 * it.
 */
#include "interface/setup/common/IfUserSetting.h"

#include <cstring>

#include "core/CurrentSetupDevice.h"

namespace {

constexpr int kUserListId = 4000000;
constexpr int kUserCountId = 4000001;
constexpr int kUserId = 4100000;
constexpr int kAddUser = 67;
constexpr int kDeleteUser = 68;
// The recorder has more users than the list has room for.
constexpr int kOutOfMemory = 1005;

} // namespace

IfUserSetting::IfUserSetting() {
    initDataStructure();
}

void IfUserSetting::initDataStructure() {
    if (!prepared) {
        prepared = true;
        // Zeroing the header clears its entries pointer too, which is why it is set after both
        // memsets.
        std::memset(&userHead, 0, sizeof(userHead));
        std::memset(userEntries.data(), 0, sizeof(userEntries));
        userHead.entries = userEntries.data();
    }
    userList = &userHead;
}

// Empties the list but leaves the entries pointer in place, so it can be filled again without
// another initDataStructure.
void IfUserSetting::clearUserList() {
    if (userList != &userHead) {
        return;
    }
    userHead.count = 0;
    userHead.capacity = 0;
    std::memset(userEntries.data(), 0, sizeof(userEntries));
}

int IfUserSetting::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                           intptr_t param2) {
    // A null recorder means the device selected in setup; it is resolved before the base class
    // call, so the stored id names the real target.
    resolvedRecorder = recorder.isNull() ? currentSetupDevice() : recorder;
    return IfRequestBase::execute(resolvedRecorder, op, service, id, param1, param2);
}

void IfUserSetting::getUserList(const QUuid& recorder) {
    OperationTrace trace(*this, "IfUserSetting::getUserList");
    // Restores the room of the array, since getMaxUserCount may have left the recorder's maximum
    // in this field.
    userHead.capacity = kCapacity;
    // Any result except 1005 goes on to the list request, other failures included.
    if (request(recorder, kOpGet, kUserCountId, nullptr, &userHead) != kOutOfMemory) {
        request(recorder, kOpGet, kUserListId, nullptr, &userHead, kWithoutCursor);
    }
    // Bounds the count so that readers looping over it stay inside the 256 entries.
    userHead.count = countWithin(userHead.count, kCapacity);
}

// Checks the index against the array's capacity, not the current count, so index 10 is accepted in
// a list of three users.
UserEntry* IfUserSetting::entryAt(int index) {
    if (userList == nullptr || userList->entries == nullptr || index < 0 || index >= kCapacity) {
        return nullptr;
    }
    return static_cast<UserEntry*>(userList->entries) + index;
}

void IfUserSetting::getUser(int index, const QUuid& recorder) {
    UserEntry* entry = entryAt(index);
    if (entry == nullptr) {
        return;
    }
    OperationTrace trace(*this, "IfUserSetting::getUser");
    request(recorder, kOpGet, kUserId, entry, entry);
}

void IfUserSetting::setUser(int index, const QUuid& recorder) {
    UserEntry* entry = entryAt(index);
    if (entry == nullptr) {
        return;
    }
    OperationTrace trace(*this, "IfUserSetting::setUser");
    request(recorder, kOpSet, kUserId, entry, entry);
}

void IfUserSetting::addUser(UserEntry* entry, const QUuid& recorder) {
    OperationTrace trace(*this, "IfUserSetting::addUser");
    request(recorder, kOpControl, kAddUser, entry, nullptr);
}

void IfUserSetting::deleteUser(UserEntry* entry, const QUuid& recorder) {
    OperationTrace trace(*this, "IfUserSetting::deleteUser");
    request(recorder, kOpControl, kDeleteUser, entry, nullptr);
}

int IfUserSetting::getMaxUserCount(const QUuid& recorder) {
    OperationTrace trace(*this, "IfUserSetting::getMaxUserCount");
    request(recorder, kOpGet, kUserCountId, nullptr, &userHead);
    return userHead.capacity;
}
