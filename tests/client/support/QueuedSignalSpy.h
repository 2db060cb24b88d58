#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

namespace testsupport {

// Records a signal's arguments as QSignalSpy does, but on the thread the spy was made on: the calls reach it
// queued. A QSignalSpy records on the emitting thread, which races with a test reading it from its own.
class QueuedSignalSpy : public QObject {
public:
    template <typename Object, typename Sender, typename... Args>
    QueuedSignalSpy(const Object* sender, void (Sender::*signal)(Args...)) {
        connect(
            static_cast<const Sender*>(sender), signal, this,
            [this](Args... args) { calls_.append(QList<QVariant>{QVariant::fromValue(args)...}); },
            Qt::QueuedConnection);
    }

    qsizetype size() const { return calls_.size(); }
    const QList<QVariant>& at(qsizetype call) const { return calls_.at(call); }
    const QList<QVariant>& last() const { return calls_.last(); }

private:
    QList<QList<QVariant>> calls_;
};

} // namespace testsupport
