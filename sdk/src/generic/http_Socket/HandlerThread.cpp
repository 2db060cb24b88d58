/*
 * Runs a Handler on a thread and calls finish() on destruction.
 */
#include "HandlerThread.h"

namespace Quor {

HandlerThread::~HandlerThread() { finish(); }

void HandlerThread::run() { handler_.run(); }

} // namespace Quor
