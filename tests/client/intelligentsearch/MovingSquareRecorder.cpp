/*
 * Sets up the recorder the searches run against: an emulator with a moving square, connected
 * through the manager, and a second stored recorder that can't be reached. The emulator starts
 * from emulatorOptions() while the fixture is being constructed, so SetUp only checks it, takes
 * over its port, stores both recorders and waits for the connection.
 */
#include "MovingSquareRecorder.h"

#include "interface/search/KyvDateTime.h"

namespace intelligentsearchtest {

// Runs during construction, before recorder and unreachable exist, so it may use only the base
// class and constants.
std::vector<std::string> MovingSquareRecorder::emulatorOptions() {
    std::vector<std::string> options = acceptingOptions(recordPath("recorder"));
    options.insert(options.end(), {"--cameras", "2", "--video", "160x120@5", "--recording-start",
                                   std::to_string(kRecordingStart), "--recording-gap",
                                   "1=" + std::to_string(kGapStart) + "-" + std::to_string(kGapStart + 1000),
                                   "--moving-square", "1=16,40,64,32"});
    for (uint32_t motion : kMotionTimes) {
        options.insert(options.end(), {"--square-move", "1=" + std::to_string(motion)});
    }
    return options;
}

void MovingSquareRecorder::SetUp() {
    ASSERT_TRUE(emulator.started());
    KyvDateTime::registerMetaType();
    qRegisterMetaType<KyvCode>("KyvCode");
    recorder.port = emulator.port();
    unreachable.port = 1;
    store({&recorder, &unreachable});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", recorder.dvrId));
}

IntelligentSearchCondition MovingSquareRecorder::aroundThePath() const {
    IntelligentSearchCondition condition;
    condition.recorder = recorder.dvrId;
    condition.camera = kCamera;
    condition.startTime = kRecordingStart;
    // Forty seconds take in all three motions, at 3, 17 and 31 seconds, and end well before the
    // gap at 100.
    condition.endTime = kRecordingStart + 40;
    condition.sensitivity = 3;
    condition.interval = 10;
    // Pixels 8 to 88 across and 32 to 80 down.
    condition.regionLeft = 0.05;
    condition.regionTop = 32.0 / kPictureHeight;
    condition.regionRight = 0.55;
    condition.regionBottom = 80.0 / kPictureHeight;
    return condition;
}

} // namespace intelligentsearchtest
