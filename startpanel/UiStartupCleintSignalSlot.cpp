/*
 * Receives texts from another program through shared memory, with a semaphore announcing each one.
 * readMessage blocks until a text is announced, copies it out under the lock, then emits and
 * returns it.
 */
#include "UiStartupCleintSignalSlot.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

const char* const UiStartupCleintSignalSlot::kSemaphoreKey = "SemStartPanelKey";
const char* const UiStartupCleintSignalSlot::kSharedMemoryKey = "SharedMemStartUpFromKey";

UiStartupCleintSignalSlot::UiStartupCleintSignalSlot()
    : semaphore_(kSemaphoreKey, 0), sharedMemory_(kSharedMemoryKey) {
    // Creating fails when the writer made the block first; attaching then finds it.
    sharedMemory_.create(kBlockSize);
    sharedMemory_.attach();
}

UiStartupCleintSignalSlot::~UiStartupCleintSignalSlot() {
    sharedMemory_.detach();
}

QString UiStartupCleintSignalSlot::readMessage() {
    semaphore_.acquire();
    // Retries the attachment in case the constructor's attempt failed; an empty text is returned
    // without a signal if this fails too.
    if (!sharedMemory_.isAttached() && !sharedMemory_.attach()) {
        return {};
    }
    sharedMemory_.lock();
    const QString text = takeText();
    sharedMemory_.unlock();
    emit receiveMsgSignal(text);
    return text;
}

QString UiStartupCleintSignalSlot::takeText() {
    // The count lies right behind the text area, so in a smaller block reading it would run past
    // the end.
    if (sharedMemory_.size() < static_cast<std::size_t>(kBlockSize)) {
        return {};
    }
    const auto* bytes = static_cast<const char*>(sharedMemory_.data());
    int32_t count = 0;
    std::memcpy(&count, bytes + kTextCapacity, sizeof count);
    // The count comes from another program: never read outside the text area.
    count = std::clamp<int32_t>(count, 0, kTextCapacity);
    return QString::fromUtf8(bytes, count);
}
