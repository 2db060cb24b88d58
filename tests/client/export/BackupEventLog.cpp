/*
 * Notes the backup events the manager relays for one recorder, so that a test can search them or
 * wait for one. The slot runs directly on the relaying thread and appends under the mutex.
 * Searches go through events(), which copies the list under the same mutex, so waiting does not
 * hold up the relay.
 */
#include "BackupEventLog.h"

#include <QObject>

#include <chrono>

#include "WaitUntil.h"
#include "core/DVRConnectManager.h"
#include "interface/export/IfBackup.h"

namespace exporttest {

void BackupEventLog::watch(DVRConnectManager* manager, const QUuid& recorder) {
    QObject::connect(
        manager, &DVRConnectManager::receivedNotifciation, manager,
        [this, recorder](QUuid from, int service, KyvCode code, void* data, void*) {
            // Other recorders and services share this signal and are dropped here.
            if (from == recorder && service == IfBackup::kBackupService) {
                std::lock_guard lock(mutex_);
                events_.push_back({code, data});
            }
        },
        Qt::DirectConnection);
}

std::vector<BackupEvent> BackupEventLog::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

bool BackupEventLog::seen(KyvCode code, const void* data) const {
    // Walks a copy, so the mutex is free while comparing.
    for (const BackupEvent& event : events()) {
        if (event.code == code && (data == nullptr || event.data == data)) {
            return true;
        }
    }
    return false;
}

bool BackupEventLog::waitFor(KyvCode code, const void* data) const {
    return testsupport::waitUntil([&] { return seen(code, data); }, std::chrono::seconds(60),
                                  std::chrono::milliseconds(5));
}

} // namespace exporttest
