/*
 * Gives each test a scripted search on the connected recorder and plays the SDK's part by feeding
 * it frames.
 */
#include "ScriptedSearchFixture.h"

#include <QCoreApplication>

namespace intelligentsearchtest {

void ScriptedSearchFixture::SetUp() {
    MovingSquareRecorder::SetUp();
    // After the manager: the search takes the instance there is.
    search = std::make_unique<RecordingSearch>(acceptingEverything());
}

void ScriptedSearchFixture::TearDown() {
    // The search goes first, since its destructor still gives the recorder back through the
    // manager.
    search.reset();
    MovingSquareRecorder::TearDown();
}

IntelligentSearchCondition ScriptedSearchFixture::condition(int interval, uint32_t span) const {
    IntelligentSearchCondition wanted;
    wanted.recorder = recorder.dvrId;
    wanted.camera = kCamera;
    wanted.startTime = kRecordingStart;
    wanted.endTime = kRecordingStart + span;
    wanted.sensitivity = 3;
    wanted.interval = interval;
    wanted.regionRight = 1;
    wanted.regionBottom = 1;
    return wanted;
}

void ScriptedSearchFixture::deliver(KyvFrameData header) {
    search->onGetFrame(&header);
    // onGetFrame() only queues the decision; without this the request would not be sent yet.
    QCoreApplication::processEvents();
}

} // namespace intelligentsearchtest
