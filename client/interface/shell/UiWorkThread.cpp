/*
 * Keeps one worker thread behind a lock: the first request builds and starts it, and a Qt post
 * routine deletes it when the application object goes.
 */
#include "interface/shell/UiWorkThread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include "core/BaseCommand.h"

namespace {

// Guards the worker's creation.
QMutex creationLock;
UiWorkThread* worker = nullptr;

} // namespace

UiWorkThread* UiWorkThread::instance() {
    const QMutexLocker locker(&creationLock);
    if (worker == nullptr) {
        worker = new UiWorkThread;
        worker->start(QThread::InheritPriority);
        // Registered once for each worker made, inside the branch that makes it.
        qAddPostRoutine(&UiWorkThread::release);
    }
    return worker;
}

void UiWorkThread::release() {
    const QMutexLocker locker(&creationLock);
    delete worker;
    worker = nullptr;
}

UiWorkThread::~UiWorkThread() {
    quit();
    wait();
}

void UiWorkThread::slotExecuteCommad(BaseCommand* command, QUuid tag) {
    if (command != nullptr) {
        command->execute();
    }
    // Emitted for a null command too, so a sender waiting for its tag still gets an answer.
    emit signalCompleteCommand(command, tag);
}
