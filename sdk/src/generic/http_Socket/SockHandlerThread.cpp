/*
 * Repeats a group's passes until told to end; the destructor sets the flag before waking, so the
 * woken loop sees it.
 */
#include "SockHandlerThread.h"

#include "SockHandler.h"

namespace Quor {

SockHandlerThread::~SockHandlerThread() {
    ending_.store(true);
    handler_.wake();
    finish();
}

void SockHandlerThread::run() {
    while (!ending_.load() && !isStopping())
        handler_.selectOnce(timeoutSeconds_);
}

} // namespace Quor
