#pragma once

#include <condition_variable>
#include <map>
#include <mutex>

#include "Stopper.h"

namespace emulator {

// Whole-GOP answers a test holds back, so that a client's next frame is late for as long as the test wants:
// once a camera is held, its first answers pass and the later ones wait before their answer until released.
class GopHold {
public:
    // Of the camera's whole-GOP answers from now on, `passing` are sent and the rest wait.
    void hold(int camera, int passing);
    // Counts one whole-GOP answer of the camera; a held one returns once released or when the emulator stops.
    void passOrWait(int camera, const Stopper& stopper);
    // Ends the camera's hold: the answers waiting go and later ones are not held. Returns how many waited.
    int release(int camera);
    // Answers waiting now, over all cameras.
    int waiting() const;

private:
    struct Camera {
        int passing = 0;
        int waiting = 0;
        bool held = false;
    };

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<int, Camera> cameras_;
};

} // namespace emulator
