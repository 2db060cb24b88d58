/*
 * Runs the audio callback thread, one instance shared through ProcessWideCallbackThread, to which
 * the static calls are forwarded. The constructor starts the thread and the destructor ends it, so
 * it runs only while the object exists.
 */
#include "PreviewAudioCallbackThread.h"

#include <chrono>
#include <thread>

#include "ProcessWideCallbackThread.h"

namespace Quor {

namespace {

using Instance = ProcessWideCallbackThread<PreviewAudioCallbackThread>;

} // namespace

PreviewAudioCallbackThread* PreviewAudioCallbackThread::acquire() {
    return Instance::acquire();
}

PreviewAudioCallbackThread* PreviewAudioCallbackThread::instance() {
    return Instance::instance();
}

int PreviewAudioCallbackThread::release() {
    return Instance::release();
}

PreviewAudioCallbackThread::PreviewAudioCallbackThread()
    : PreviewCallbackThread(PreviewCallbackStream::Media::kAudio) {
    start();
}

PreviewAudioCallbackThread::~PreviewAudioCallbackThread() {
    end();
}

void PreviewAudioCallbackThread::deliverPass(const std::vector<PreviewCallbackStream*>& streams) {
    // Each stream gets one turn per pass, so a stream with a backlog cannot hold up the others.
    for (PreviewCallbackStream* stream : streams)
        deliverOwnFrame(*stream, PreviewCallbackStream::Media::kAudio);
}

void PreviewAudioCallbackThread::afterPass() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace Quor
