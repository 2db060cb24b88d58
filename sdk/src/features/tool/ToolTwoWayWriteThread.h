#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace Quor {

class ToolTwoWayAudioPacket;

// The process's one delivery thread of received two-way audio: it hands the served packet's chunks to the
// caller's callback one at a time, oldest first. It sleeps until a chunk arrives, and is joined when stopped.
class ToolTwoWayWriteThread {
public:
    ~ToolTwoWayWriteThread();
    ToolTwoWayWriteThread(const ToolTwoWayWriteThread&) = delete;
    ToolTwoWayWriteThread& operator=(const ToolTwoWayWriteThread&) = delete;

    // Starts the thread when none runs, and makes it serve `packet`; false when no thread could be made.
    static bool serve(ToolTwoWayAudioPacket* packet);
    // A chunk is waiting in the served packet.
    static void wake();
    // Ends the running thread when it serves `packet`, once its delivery in hand is over.
    static void stop(const ToolTwoWayAudioPacket* packet);

private:
    ToolTwoWayWriteThread() = default;

    void run();
    void deliver();
    void finish();

    std::mutex mutex_;
    std::condition_variable wakeUp_;
    ToolTwoWayAudioPacket* packet_ = nullptr;
    bool pending_ = false;
    bool stopping_ = false;
    bool deletesItself_ = false;
    std::thread thread_;
};

} // namespace Quor
