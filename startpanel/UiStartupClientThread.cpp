/*
 * Keeps the start-up reader on a thread of its own: run() builds it, queues its signal to the
 * panel and loops until the end text arrives, while stop() clears the flag, wakes the blocked read
 * and joins.
 */
#include "UiStartupClientThread.h"

#include "NamedSemaphore.h"
#include "UiStartPanel.h"
#include "UiStartupCleintSignalSlot.h"

#include <memory>

UiStartupClientThread::UiStartupClientThread(UiStartPanel* panel) : QThread(panel), panel_(panel) {}

UiStartupClientThread::~UiStartupClientThread() {
    stop();
}

void UiStartupClientThread::run() {
    auto reader = std::make_unique<UiStartupCleintSignalSlot>();
    connect(reader.get(), &UiStartupCleintSignalSlot::receiveMsgSignal, panel_, &UiStartPanel::slotReceiveMessage,
            Qt::QueuedConnection);
    while (running_) {
        const QString text = reader->readMessage();
        // A release from stop() ends the wait as well, so the flag is checked again before the
        // text is.
        if (!running_) {
            break;
        }
        if (text == UiStartPanel::kEndText) {
            break;
        }
    }
}

void UiStartupClientThread::stop() {
    running_ = false;
    if (isRunning()) {
        // The reader may be waiting on the semaphore: one release wakes it to see the cleared flag.
        NamedSemaphore(UiStartupCleintSignalSlot::kSemaphoreKey, 0).release();
    }
    wait();
}
