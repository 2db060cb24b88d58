/*
 * A command travels by queued signal to the worker's thread and returns by another to the facade's
 * thread, where its completion runs. A fresh tag goes with it both ways and tells a facade its own
 * commands from those of others.
 */
#include "interface/shell/UiCommandFacade.h"

#include <QMetaType>

#include "core/BaseCommand.h"
#include "interface/shell/UiWorkThread.h"

UiCommandFacade::UiCommandFacade(UiWorkThread* worker) : worker_(worker) {
    if (worker_ == nullptr) {
        return;
    }
    // Only the first facade moves it: once there, it can be moved only from its own thread.
    if (worker_->thread() != worker_) {
        // Queued slots run in the thread the receiver lives in, so the worker object must live in
        // its own thread.
        worker_->moveToThread(worker_);
    }
    // Queued connections store their arguments, which requires the pointer type to be registered.
    qRegisterMetaType<BaseCommand*>("BaseCommand*");
    connect(this, &UiCommandFacade::signalSendCommand, worker_, &UiWorkThread::slotExecuteCommad, Qt::QueuedConnection);
    connect(worker_, &UiWorkThread::signalCompleteCommand, this, &UiCommandFacade::slotCompleteCommad,
            Qt::QueuedConnection);
}

void UiCommandFacade::sendCommand(BaseCommand* command) {
    const QUuid tag = QUuid::createUuid();
    if (command != nullptr) {
        // Recorded before the emit, so the tag is known by the time its completion arrives.
        sent_.insert(tag);
        emit signalSendCommand(command, tag);
    }
}

void UiCommandFacade::slotCompleteCommad(BaseCommand* command, QUuid tag) {
    // Removing the tag also makes sure that a command is completed once at most.
    if (sent_.remove(tag) && command != nullptr) {
        command->complete();
    }
}
