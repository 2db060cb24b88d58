#pragma once

#include <mutex>

#include "IMutex.h"

namespace Quor {

// Recursive: the holder may lock again, and each Lock is undone by one Unlock.
class Mutex : public IMutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() override;
    void Unlock() override;

private:
    std::recursive_mutex mutex_;
};

} // namespace Quor
