#pragma once

#include <semaphore.h>

#include <string>

// A counting semaphore shared by processes under a key. Opening keeps the count of an existing one; the
// count lives on after every user has gone, until remove(). Unlike a System V semaphore, a release stays
// when the releasing process exits before anyone acquired it.
class NamedSemaphore {
public:
    NamedSemaphore(const std::string& key, unsigned initialCount);
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    bool isOpen() const { return semaphore_ != SEM_FAILED; }
    // Blocks until the count can be taken down by one.
    bool acquire();
    bool release(int count = 1);

    static void remove(const std::string& key);

private:
    sem_t* semaphore_;
};
