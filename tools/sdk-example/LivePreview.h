#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "QuorSDK.h"

// A live preview of cameras 1 to N of a logged-in recorder: every camera decoded to 24-bit pictures, its
// frames counted each second, and one of its pictures kept and written as a PNG file.
class LivePreview {
public:
    LivePreview(KyvHandle device, int cameras);

    // Streams for the given seconds and prints each camera's frames per second once a second; then stops
    // and writes "<folder>/camera-N.png" for every camera that delivered a picture. False when the
    // preview could not be started.
    bool run(int seconds, const std::string& pictureFolder);

private:
    struct Camera {
        int number = 0;
        std::atomic<long> frames{0};
        std::mutex pictureMutex;
        std::vector<uint8_t> picture;
        int width = 0;
        int height = 0;
    };

    static void onVideoFrame(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);
    static int32_t onServiceEvent(KyvHandle device, KyvHandle service, int32_t event, void* data,
                                  int32_t code);
    static void keepPicture(Camera& camera, const KyvFrameData& frame);

    void printRates(int second, std::vector<long>& lastCounts);
    void writePictures(const std::string& folder);

    KyvHandle device_;
    std::deque<Camera> cameras_;
};
