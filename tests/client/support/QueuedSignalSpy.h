#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

namespace testsupport {

// Records a signal's arguments as QSignalSpy does, but on the thread the spy was made on: the calls reach it
// queued. A QSignalSpy records on the emitting thread, which races with a test reading it from its own.
class QueuedSignalSpy : public QObject {
public:
    template <typename Sender, typename... Args>
    QueuedSignalSpy(const Sender* sender, void (Sender::*signal)(Args...)) {
        connect(
            sender, signal, this,
            [this](Args... args) { calls_.append(QList<QVariant>{QVariant::fromValue(args)...}); },
            Qt::QueuedConnection);
    }

    qsizetype size() const { return calls_.size(); }
    const QList<QVariant>& at(qsizetype call) const { return calls_.at(call); }

private:
    QList<QList<QVariant>> calls_;
};

} // namespace testsupport
