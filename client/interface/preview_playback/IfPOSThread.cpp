/*
 * Runs one shared timer thread and guards its lifetime: posThreadMutex covers the pointer,
 * tickMutex_ the delivery of a tick. Where both are needed, posThreadMutex is taken first.
 */
#include "interface/preview_playback/IfPOSThread.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTimer>

namespace {

QMutex posThreadMutex;
IfPOSThread* sharedThread = nullptr;

} // namespace

IfPOSThread* IfPOSThread::instance() {
    QMutexLocker lock(&posThreadMutex);
    if (sharedThread == nullptr) {
        sharedThread = new IfPOSThread;
        // Runs when the application object is destroyed; the pointer is null afterwards, so a
        // later detach has nothing to do.
        qAddPostRoutine(&IfPOSThread::destroyInstance);
    }
    return sharedThread;
}

void IfPOSThread::destroyInstance() {
    QMutexLocker lock(&posThreadMutex);
    delete sharedThread;
    sharedThread = nullptr;
}

IfPOSThread::IfPOSThread() {
    moveToThread(this);
    start(QThread::InheritPriority);
}

IfPOSThread::~IfPOSThread() {
    quit();
    wait();
}

void IfPOSThread::detach(QObject* manager) {
    QMutexLocker instanceLock(&posThreadMutex);
    if (sharedThread != nullptr) {
        QMutexLocker tickLock(&sharedThread->tickMutex_);
        disconnect(sharedThread, nullptr, manager, nullptr);
    }
}

void IfPOSThread::run() {
    // Made here so that the timer belongs to this thread and fires in its event loop.
    QTimer timer;
    connect(&timer, &QTimer::timeout, &timer, [this] { tick(); }, Qt::DirectConnection);
    timer.start(kTickMs);
    exec();
    timer.stop();
}

void IfPOSThread::tick() {
    QMutexLocker lock(&tickMutex_);
    emit promotePOS();
}
