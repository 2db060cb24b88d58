/*
 * Each start takes a new run number and queues a pool job, which posts its result back to the
 * owner's thread tagged with that number. The job reaches the owner only through a shared mailbox,
 * whose mutex covers the owner pointer. Results of any run but the latest are discarded on
 * arrival.
 */
#include "interface/setup/user/UpgradeFileCheck.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include "core/PoolJob.h"
#include "interface/setup/user/IfSystemVersion.h"
#include "interface/setup/user/UpgradeType.h"

// How a worker reaches the check that started it, once it is there no more.
struct UpgradeFileCheck::Mailbox {
    QMutex mutex;
    UpgradeFileCheck* owner = nullptr;
};

UpgradeFileCheck::UpgradeFileCheck(QObject* parent) : QObject(parent), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->owner = this;
}

UpgradeFileCheck::~UpgradeFileCheck() {
    // Waits at most while a worker posts its result, since the check itself runs without the lock.
    QMutexLocker lock(&mailbox_->mutex);
    mailbox_->owner = nullptr;
}

void UpgradeFileCheck::start(const QString& path, int type, const QUuid& recorder) {
    const quint64 run = ++run_;
    // The job holds its own share of the mailbox, so the mutex outlives this object if the check
    // ends later.
    PoolJob::start(*QThreadPool::globalInstance(), [mailbox = mailbox_, run, path, type, recorder] {
        IfSystemVersion version;
        QString message;
        const bool configuration = type == kImportConfiguration || type == kExportConfiguration;
        const bool passed = configuration ? version.checkConfigurationFile(path, message, type, recorder)
                                          : version.checkUpgradeFile(path, message, type, recorder);
        // Held until the call is posted, so the owner cannot be destroyed between the test and its
        // use.
        QMutexLocker lock(&mailbox->mutex);
        if (UpgradeFileCheck* owner = mailbox->owner) {
            // Dropped by Qt when the owner goes before it runs.
            QMetaObject::invokeMethod(
                owner, [owner, run, passed, message] { owner->deliver(run, passed, message); },
                Qt::QueuedConnection);
        }
    });
}

void UpgradeFileCheck::abandon() {
    // No worker is stopped: if run 3 is under way, the number becomes 4 and the result of 3 no
    // longer matches in deliver.
    ++run_;
}

void UpgradeFileCheck::deliver(quint64 run, bool passed, const QString& message) {
    if (run == run_) {
        emit finished(passed, message);
    }
}
