#include "ScriptCameraRights.h"

#include <cstring>
#include <string>

#include "QuorSetting.h"

namespace testsupport {

namespace {

constexpr int kUserListId = 4000001;
constexpr int kUsersId = 4000000;
constexpr int kAccountId = 3;

} // namespace

void scriptCameraRights(SettingLibraryStandIn& settings, const char* userName, int cameraCount,
                        const std::vector<int>& viewable) {
    SettingScript userList;
    userList.fill = [](void*, void* header) {
        auto* table = static_cast<SettingListHeader*>(header);
        table->count = 1;
        static_cast<UserEntry*>(table->entries)[0].id = kAccountId;
    };
    settings.scriptAnyHandle(SettingExport::Get, kUserListId, userList);
    SettingScript users;
    // The lambda owns copies of its values, since it runs at each later read, when this function
    // has long returned.
    users.fill = [name = std::string(userName), cameraCount, viewable](void*, void* header) {
        auto* entries = static_cast<UserEntry*>(static_cast<SettingListHeader*>(header)->entries);
        std::strcpy(entries[0].account.userName, name.c_str());
        entries[0].account.cameraCount = cameraCount;
        // Camera numbers are used directly as indexes, so 0 is the first. Cameras not listed keep
        // what the caller's record held.
        for (int camera : viewable) {
            entries[0].account.cameras[camera] = 1;
        }
    };
    settings.scriptAnyHandle(SettingExport::Get, kUsersId, users);
}

} // namespace testsupport
