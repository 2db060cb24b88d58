#pragma once

#include <memory>
#include <mutex>

namespace Quor {

// A process-wide object created on first use and destroyed by release() or, at the latest, when
// the library is unloaded. instance() after release() creates a new one.
template <class T> class SimpleSingleton {
public:
    static T& instance() {
        std::lock_guard lock(mutex());
        std::unique_ptr<T>& object = holder();
        if (!object)
            object = std::make_unique<T>();
        return *object;
    }

    // A reference obtained before must not be used afterwards.
    static void release() {
        std::unique_ptr<T> object;
        {
            std::lock_guard lock(mutex());
            object = std::move(holder());
        }
    }

private:
    static std::mutex& mutex() {
        static std::mutex instanceMutex;
        return instanceMutex;
    }
    static std::unique_ptr<T>& holder() {
        static std::unique_ptr<T> object;
        return object;
    }
};

} // namespace Quor
