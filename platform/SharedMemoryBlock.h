#pragma once

#include <cstddef>
#include <string>

// A block of memory shared by processes under a key, with a lock between them. The block lives on after
// every user has detached, until remove(). The lock is the kernel's file lock on the block, so a holder
// that dies gives it up.
class SharedMemoryBlock {
public:
    explicit SharedMemoryBlock(const std::string& key);
    ~SharedMemoryBlock();
    SharedMemoryBlock(const SharedMemoryBlock&) = delete;
    SharedMemoryBlock& operator=(const SharedMemoryBlock&) = delete;

    // Creates the block and attaches to it; fails when it exists already.
    bool create(std::size_t size);
    // Attaches to an existing block, whole.
    bool attach();
    bool isAttached() const { return data_ != nullptr; }
    void detach();

    void* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool lock();
    bool unlock();

    static void remove(const std::string& key);

private:
    bool map(std::size_t size);

    std::string name_;
    int descriptor_ = -1;
    void* data_ = nullptr;
    std::size_t size_ = 0;
};
