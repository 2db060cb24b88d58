/*
 * Opens a named POSIX shared memory object, maps it whole and shared, and locks it between
 * processes with flock. Creating and attaching both open the descriptor first and map through it.
 * The descriptor stays open beside the mapping until detach, because the lock is taken on it.
 */
#include "SharedMemoryBlock.h"

#include "IpcName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

SharedMemoryBlock::SharedMemoryBlock(const std::string& key) : name_(ipcName(key)) {}

SharedMemoryBlock::~SharedMemoryBlock() {
    detach();
}

bool SharedMemoryBlock::create(std::size_t size) {
    if (isAttached() || size == 0) {
        return false;
    }
    // With O_EXCL only one of several processes racing to create the name succeeds; the others get
    // false.
    descriptor_ = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (descriptor_ < 0) {
        return false;
    }
    // A new object has length 0, so it must be sized before it is mapped. On failure the name is
    // removed too, or the next create would find it taken.
    if (ftruncate(descriptor_, static_cast<off_t>(size)) != 0 || !map(size)) {
        detach();
        shm_unlink(name_.c_str());
        return false;
    }
    return true;
}

bool SharedMemoryBlock::attach() {
    if (isAttached()) {
        return true;
    }
    descriptor_ = shm_open(name_.c_str(), O_RDWR, 0600);
    if (descriptor_ < 0) {
        return false;
    }
    struct stat status {};
    // A size of 0 is a block whose creator has not sized it yet.
    if (fstat(descriptor_, &status) != 0 || status.st_size <= 0 || !map(static_cast<std::size_t>(status.st_size))) {
        detach();
        return false;
    }
    return true;
}

bool SharedMemoryBlock::map(std::size_t size) {
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor_, 0);
    if (address == MAP_FAILED) {
        return false;
    }
    data_ = address;
    size_ = size;
    return true;
}

// Each half is released on its own, so this also serves a failed create or attach, where only the
// descriptor is open. Repeated calls do nothing.
void SharedMemoryBlock::detach() {
    if (data_ != nullptr) {
        munmap(data_, size_);
        data_ = nullptr;
        size_ = 0;
    }
    if (descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
}

bool SharedMemoryBlock::lock() {
    if (descriptor_ < 0) {
        return false;
    }
    // A signal can interrupt the wait with EINTR; only then is it tried again.
    while (flock(descriptor_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool SharedMemoryBlock::unlock() {
    return descriptor_ >= 0 && flock(descriptor_, LOCK_UN) == 0;
}

void SharedMemoryBlock::remove(const std::string& key) {
    shm_unlink(ipcName(key).c_str());
}
