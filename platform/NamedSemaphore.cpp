/*
 * Wraps a POSIX named semaphore; a failed sem_open leaves SEM_FAILED, on which acquire and release
 * return false.
 */
#include "NamedSemaphore.h"

#include "IpcName.h"

#include <cerrno>
#include <fcntl.h>

NamedSemaphore::NamedSemaphore(const std::string& key, unsigned initialCount)
    : semaphore_(sem_open(ipcName(key).c_str(), O_CREAT, 0600, initialCount)) {}

NamedSemaphore::~NamedSemaphore() {
    if (isOpen()) {
        sem_close(semaphore_);
    }
}

bool NamedSemaphore::acquire() {
    if (!isOpen()) {
        return false;
    }
    // A signal handler can interrupt the wait, which then starts again.
    while (sem_wait(semaphore_) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool NamedSemaphore::release(int count) {
    if (!isOpen()) {
        return false;
    }
    // Posts made before a failure stay; a count of zero or less posts nothing and returns true.
    for (int i = 0; i < count; ++i) {
        if (sem_post(semaphore_) != 0) {
            return false;
        }
    }
    return true;
}

void NamedSemaphore::remove(const std::string& key) {
    sem_unlink(ipcName(key).c_str());
}
