#pragma once

#include <QUuid>

#include <cstdint>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "interface/search/IntelligentSearchCondition.h"

namespace intelligentsearchtest {

// The emulator's recording: camera 1 is a grey still of 160 x 120 at 5 frames a second whose white square of
// 32 x 32 stands at (16, 40) and moves 32 pixels right (and back) at the motion times; it has no recording
// from kGapStart on. Camera 0 is the emulator's ordinary test picture.
constexpr int kCamera = 1;
constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 120;
constexpr int kFramesPerSecond = 5;
constexpr uint32_t kRecordingStart = 1718000000;
constexpr uint32_t kGapStart = kRecordingStart + 100;
const std::vector<uint32_t> kMotionTimes{kRecordingStart + 3, kRecordingStart + 17, kRecordingStart + 31};

// The manager with one connected recorder, the emulator above.
class MovingSquareRecorder : public managertest::ManagerFixture {
protected:
    void SetUp() override;

    std::vector<std::string> emulatorOptions();
    // Sensitivity 3, interval 10, from the recording's start for 40 seconds, the rectangle around the
    // square's path.
    IntelligentSearchCondition aroundThePath() const;

    testsupport::RecorderEmulatorProcess emulator{emulatorOptions()};
    managertest::StoredRecorder recorder;
    // Stored, but nothing listens on its port.
    managertest::StoredRecorder unreachable;
};

} // namespace intelligentsearchtest
