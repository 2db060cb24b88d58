#include "ReceiveThread.h"

#include "ConsoleTrace.h"
#include "Exception.h"
#include "SdkLog.h"
#include "SocketHandler.h"

namespace Quor {

ReceiveThread::ReceiveThread(SocketHandler& handler, long pollSeconds, long pollMicroseconds)
    : handler_(handler), pollSeconds_(pollSeconds), pollMicroseconds_(pollMicroseconds) {
    start();
}

// The flag goes first: a pass that began before it is woken, one that begins after it sees it.
ReceiveThread::~ReceiveThread() {
    ending_.store(true);
    handler_.Wake();
    finish();
}

void ReceiveThread::run() {
    while (!ending())
        runPass();
}

void ReceiveThread::runPass() {
    try {
        handler_.PollForEvents(pollSeconds_, pollMicroseconds_);
    } catch (const Exception& failure) {
        ConsoleTrace::print("ReceiveThread: %s (%s)\n", failure.text(), failure.detail());
        SDK_LOG(3, nullptr, "%s", failure.text());
        handler_.DropAll(0);
    } catch (const std::exception& failure) {
        ConsoleTrace::print("ReceiveThread: %s\n", failure.what());
        SDK_LOG(3, nullptr, "%s", failure.what());
        handler_.DropAll(0);
    }
}

} // namespace Quor
