#pragma once

#include <QUuid>

#include <mutex>
#include <vector>

#include "KyvCode.h"

class DVRConnectManager;

namespace exporttest {

// One backup-service event as the connection manager relayed it.
struct BackupEvent {
    KyvCode code = 0;
    void* data = nullptr;
};

// The backup-service events the connection manager relays for one recorder, noted in order on the thread
// that relays them. The log must outlive the manager it watches.
class BackupEventLog {
public:
    void watch(DVRConnectManager* manager, const QUuid& recorder);

    std::vector<BackupEvent> events() const;
    // Whether an event of the code, and with `data` when that is not null, has come.
    bool seen(KyvCode code, const void* data = nullptr) const;
    // Waits, bounded, until seen(code, data).
    bool waitFor(KyvCode code, const void* data = nullptr) const;

private:
    mutable std::mutex mutex_;
    std::vector<BackupEvent> events_;
};

} // namespace exporttest
