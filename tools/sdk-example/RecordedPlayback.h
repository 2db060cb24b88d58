#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "QuorSDK.h"

// Plays back a few seconds of one camera's recording of a logged-in recorder, decoded to 24-bit pictures:
// prints the frames delivered in each second and writes one of the pictures as a PNG file.
class RecordedPlayback {
public:
    RecordedPlayback(KyvHandle device, int camera);

    // Plays the seconds of recording that ended `agoSeconds` before now, for as many seconds, then writes
    // "<folder>/playback-camera-N.png". False when the playback could not be opened or gave no picture.
    bool run(int seconds, int agoSeconds, const std::string& pictureFolder);

private:
    static int32_t onMedia(KyvHandle stream, KyvUserDefinedData userData, KyvFramePackageHeader* record);
    static int32_t onServiceEvent(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code);

    // Now less the given seconds, in the recorder's time form.
    KyvTime secondsAgo(int seconds) const;
    void keepPicture(const KyvFramePackageHeader& record);
    void printRates(int seconds);
    bool writePicture(const std::string& folder);

    KyvHandle device_;
    int camera_;
    std::atomic<long> frames_{0};
    std::atomic<bool> ended_{false};
    std::mutex pictureMutex_;
    std::vector<uint8_t> picture_;
    int width_ = 0;
    int height_ = 0;
};
