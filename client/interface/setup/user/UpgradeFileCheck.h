#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>

// The upgrade dialog's check of a chosen file, run on a worker thread with an IfSystemVersion of its own, so
// that a recorder that takes the device time-out to answer the header freezes no window. The owner's thread
// starts a check and gets its end as finished(); a check abandoned, started over or outlived by this object
// ends on its worker unheard.
class UpgradeFileCheck : public QObject {
    Q_OBJECT

public:
    explicit UpgradeFileCheck(QObject* parent = nullptr);
    ~UpgradeFileCheck() override;
    UpgradeFileCheck(const UpgradeFileCheck&) = delete;
    UpgradeFileCheck& operator=(const UpgradeFileCheck&) = delete;

    // Types 0 and 1 check a package, 2 and 3 a configuration file, as IfSystemVersion's checks do.
    void start(const QString& path, int type, const QUuid& recorder);
    void abandon();

signals:
    // The check's result and the message for the dialog's information box.
    void finished(bool passed, const QString& message);

private:
    struct Mailbox;

    void deliver(quint64 run, bool passed, const QString& message);

    std::shared_ptr<Mailbox> mailbox_;
    // The check whose end is awaited; owner's thread.
    quint64 run_ = 0;
};
