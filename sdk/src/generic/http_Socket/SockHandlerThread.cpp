#include "SockHandlerThread.h"

#include <chrono>
#include <thread>

#include "SockHandler.h"

namespace Quor {

SockHandlerThread::~SockHandlerThread() {
    finish();
}

void SockHandlerThread::run() {
    while (!isStopping()) {
        while (handler_.count() != 0 && !isStopping())
            handler_.selectOnce(timeoutSeconds_);
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleSleepMs));
    }
}

} // namespace Quor
