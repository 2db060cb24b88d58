// Linked into the test programs of a ThreadSanitizer build only. Qt's GUI library, built without the sanitizer,
// splits a large paint across the global thread pool and waits for the parts with a QSemaphore, both inside
// Qt's uninstrumented code, so the sanitizer sees the painting thread and the pool's threads touch the same
// memory in no order. These definitions come first in the program's symbol lookup and stand in for Qt's own
// entry points: each marks the order its call sets up (a job starts after it was handed over, an acquire
// follows the releases before it, as the sanitizer treats sem_post and sem_wait) and calls Qt's function.
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <functional>

namespace {

template <typename Function>
Function qtFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A pool job that marks its start as coming after its hand-over. The mark is its own address: the thread that
// runs it knows that without reading anything the starting thread wrote.
struct HandedJob {
    std::function<void()> call;

    void operator()() {
        __tsan_acquire(this);
        call();
    }
};

} // namespace

// QThreadPool::start(std::function<void()>, int); the function is passed by address, as the ABI passes a
// parameter with a destructor.
extern "C" __attribute__((visibility("default"))) void quorPoolStart(void* pool, std::function<void()>* job,
                                                                      int priority)
    __asm__("_ZN11QThreadPool5startESt8functionIFvvEEi");

extern "C" void quorPoolStart(void* pool, std::function<void()>* job, int priority) {
    using Start = void (*)(void*, std::function<void()>*, int);
    static const Start start = qtFunction<Start>("_ZN11QThreadPool5startESt8functionIFvvEEi");
    if (!*job) {
        start(pool, job, priority);
        return;
    }
    // Held by address in the pool's job, and moved along with it, never copied.
    std::function<void()> marked = HandedJob{std::move(*job)};
    __tsan_release(marked.target<HandedJob>());
    start(pool, &marked, priority);
}

// QSemaphore::release(int)
extern "C" __attribute__((visibility("default"))) void quorSemaphoreRelease(void* semaphore, int n)
    __asm__("_ZN10QSemaphore7releaseEi");

extern "C" void quorSemaphoreRelease(void* semaphore, int n) {
    using Release = void (*)(void*, int);
    static const Release release = qtFunction<Release>("_ZN10QSemaphore7releaseEi");
    __tsan_release(semaphore);
    release(semaphore, n);
}

// QSemaphore::acquire(int)
extern "C" __attribute__((visibility("default"))) void quorSemaphoreAcquire(void* semaphore, int n)
    __asm__("_ZN10QSemaphore7acquireEi");

extern "C" void quorSemaphoreAcquire(void* semaphore, int n) {
    using Acquire = void (*)(void*, int);
    static const Acquire acquire = qtFunction<Acquire>("_ZN10QSemaphore7acquireEi");
    acquire(semaphore, n);
    __tsan_acquire(semaphore);
}
