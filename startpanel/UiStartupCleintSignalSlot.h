#pragma once

#include "NamedSemaphore.h"
#include "SharedMemoryBlock.h"

#include <QObject>
#include <QString>

// The reading side of the start-up channel: one message per release of the semaphore, taken from the
// shared block under its lock.
class UiStartupCleintSignalSlot : public QObject {
    Q_OBJECT
public:
    static constexpr int kTextCapacity = 4096;
    static constexpr int kBlockSize = kTextCapacity + 4;
    static const char* const kSemaphoreKey;
    static const char* const kSharedMemoryKey;

    UiStartupCleintSignalSlot();
    ~UiStartupCleintSignalSlot() override;

    // Blocks until a message is announced; emits it and returns it. Without the block nothing is emitted
    // and the text is empty.
    QString readMessage();

signals:
    void receiveMsgSignal(QString text);

private:
    QString takeText();

    NamedSemaphore semaphore_;
    SharedMemoryBlock sharedMemory_;
};
