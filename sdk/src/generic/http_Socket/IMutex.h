#pragma once

namespace Quor {

// A lock the transport and media layers take through one interface.
class IMutex {
public:
    virtual ~IMutex() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

    // BasicLockable, so that std::lock_guard and std::scoped_lock take any IMutex.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
};

} // namespace Quor
