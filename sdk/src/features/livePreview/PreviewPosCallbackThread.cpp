/*
 * Runs the process's POS delivery: acquire and release keep one shared thread by counting its
 * users, and each pass offers every stream one delivery of its POS frame before a millisecond's
 * rest.
 */
#include "PreviewPosCallbackThread.h"

#include <chrono>
#include <thread>

#include "ProcessWideCallbackThread.h"

namespace Quor {

namespace {

using Instance = ProcessWideCallbackThread<PreviewPosCallbackThread>;

} // namespace

PreviewPosCallbackThread* PreviewPosCallbackThread::acquire() {
    return Instance::acquire();
}

PreviewPosCallbackThread* PreviewPosCallbackThread::instance() {
    return Instance::instance();
}

int PreviewPosCallbackThread::release() {
    return Instance::release();
}

PreviewPosCallbackThread::PreviewPosCallbackThread()
    : PreviewCallbackThread(PreviewCallbackStream::Media::kPos) {
    start();
}

PreviewPosCallbackThread::~PreviewPosCallbackThread() {
    // Ended here, not in the base destructor, because deliverPass and afterPass stop being
    // reachable once this destructor returns.
    end();
}

void PreviewPosCallbackThread::deliverPass(const std::vector<PreviewCallbackStream*>& streams) {
    for (PreviewCallbackStream* stream : streams)
        deliverOwnFrame(*stream, PreviewCallbackStream::Media::kPos);
}

void PreviewPosCallbackThread::afterPass() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace Quor
