/*
 * Keeps a copy of one user table row in a function-local static, and the queries answer from that
 * copy. Later changes to the table therefore show only after the user is set or logged in again.
 */
#include "interface/shell/CurrentUser.h"

#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/UserRightType.h"

namespace {

CmsUserRecord& record() {
    static CmsUserRecord user;
    return user;
}

} // namespace

bool isCurrentUserAuthorized(int right) {
    switch (right) {
    case RightPlayback:
        return record().playback;
    case RightSetup:
        return record().setup;
    // Only playback and setup are restricted; a right without a case here is granted to everyone.
    default:
        return true;
    }
}

int checkCurrentUserPassword(const QString& password) {
    return password == record().password ? 0 : 1;
}

QString getCurrentUserName() {
    return record().name;
}

int getCurrentUserLevel(const QString& /*userName*/) {
    return record().level;
}

void setCurrentUser(const QString& userName) {
    CmsUserStore store;
    const CmsUserRecord* found = nullptr;
    for (int index = 0; index < store.count; ++index) {
        if (store.getUser(index)->name == userName) {
            // The search goes on after a match, so the last of several equal names wins, unlike in
            // loginCurrentUser.
            found = store.getUser(index);
        }
    }
    if (found == nullptr) {
        return;
    }
    // Copied by value, because the store that owns the found row ends with this function.
    record() = *found;
    store.setLoginUserName(userName);
}

int loginCurrentUser(const QString& userName, const QString& password) {
    CmsUserStore store;
    for (int index = 0; index < store.count; ++index) {
        const CmsUserRecord* user = store.getUser(index);
        if (user->name == userName) {
            // The first matching name decides: a wrong password ends the login without trying a
            // later row of the same name.
            if (user->passwordUnreadable || user->password != password) {
                return 1;
            }
            record() = *user;
            return 0;
        }
    }
    return 1;
}
