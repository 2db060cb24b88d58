#pragma once

#include <cstdint>

#include "MovingSquareRecorder.h"
#include "QuorSDK.h"

namespace intelligentsearchtest {

// The client's playback callback as the main window hands it over: counts the video frames and keeps the
// last user data.
int32_t handedCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFramePackageHeader* record);

// The moving-square recorder with what shows whether a search gave the recorder's media callback back.
class HandedCallbackRecorder : public MovingSquareRecorder {
protected:
    static constexpr intptr_t kPortNumber = 7;

    // A request on the recorder's playback service, as the client's playback page sends it.
    int playbackRequest(int option, intptr_t param1, intptr_t param2);
    // A playback page's stream on the same recorder, opened without registering any callback: its frames
    // must reach the handed callback with the port number as user data.
    void playAnotherStream();
    // The emulator holds no media connection of the moving-square camera.
    bool searchConnectionsClosed() const;
};

} // namespace intelligentsearchtest
