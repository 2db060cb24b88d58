#include "ReceiveThread.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "Exception.h"
#include "SdkLog.h"
#include "SocketHandler.h"

namespace Quor {

ReceiveThread::ReceiveThread(SocketHandler& handler, long pollSeconds, long pollMicroseconds)
    : handler_(handler), pollSeconds_(pollSeconds), pollMicroseconds_(pollMicroseconds) {
    start();
}

ReceiveThread::~ReceiveThread() { finish(); }

void ReceiveThread::run() {
    while (!isStopping()) {
        while (!isStopping() && handler_.Count() > 0)
            runPass();
        if (!isStopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMilliseconds));
    }
}

void ReceiveThread::runPass() {
    try {
        handler_.Poll(pollSeconds_, pollMicroseconds_);
    } catch (const Exception& failure) {
        std::printf("ReceiveThread: %s (%s)\n", failure.text(), failure.detail());
        SDK_LOG(3, nullptr, "%s", failure.text());
        handler_.DropAll(0);
    } catch (const std::exception& failure) {
        std::printf("ReceiveThread: %s\n", failure.what());
        SDK_LOG(3, nullptr, "%s", failure.what());
        handler_.DropAll(0);
    }
}

} // namespace Quor
