#pragma once

#include <QMutex>
#include <QThread>

// The one thread of the process that ages the POS text of every port: its timer ticks every 2000 ms on the
// thread itself and each tick emits promotePOS(), which every IfPOSManager takes as a direct connection.
// Made on first use; it lives until the application object goes.
class IfPOSThread : public QThread {
    Q_OBJECT
public:
    static constexpr int kTickMs = 2000;

    // The shared thread, made and started on first use.
    static IfPOSThread* instance();
    ~IfPOSThread() override;

    // Disconnects a manager from the tick of the shared thread, if there is one; returns once no tick is
    // delivering to it.
    static void detach(QObject* manager);

signals:
    void promotePOS();

protected:
    void run() override;

private:
    IfPOSThread();
    void tick();
    static void destroyInstance();

    // Held while a tick is delivered, so a manager never goes in the middle of one.
    QMutex tickMutex_;
};
