// A recorder's playback service runs one event search at a time and a stop ends whichever runs: a row's stop
// reaches the recorder only while the running search is that row's.
#include <gtest/gtest.h>

#include "KyvCode.h"
#include "interface/preview_playback/timeline/TimeLineSearchOwners.h"

namespace {

struct Row {
    int stopsSent = 0;

    int start(const QUuid& recorder, int answer) {
        return TimeLineSearchOwners::start(recorder, this, [answer] { return answer; });
    }
    void stop(const QUuid& recorder) {
        TimeLineSearchOwners::stop(recorder, this, [this] { ++stopsSent; });
    }
};

TEST(TimeLineSearchOwners, ARowStopsOnlyTheSearchItStartedLast) {
    const QUuid recorder = QUuid::createUuid();
    Row first;
    Row second;

    ASSERT_EQ(first.start(recorder, KYVCODE_S_OKAY), KYVCODE_S_OKAY);
    // The first row's search ended at the recorder and the second row's started before the first read its answer.
    ASSERT_EQ(second.start(recorder, KYVCODE_S_OKAY), KYVCODE_S_OKAY);
    first.stop(recorder);
    EXPECT_EQ(first.stopsSent, 0);
    second.stop(recorder);
    EXPECT_EQ(second.stopsSent, 1);
    // Stopped once; a second stop has nothing of its own to end.
    second.stop(recorder);
    EXPECT_EQ(second.stopsSent, 1);
}

TEST(TimeLineSearchOwners, ARefusedStartOwnsNothingAndRecordersAreApart) {
    const QUuid recorder = QUuid::createUuid();
    const QUuid otherRecorder = QUuid::createUuid();
    Row running;
    Row refused;
    Row elsewhere;

    ASSERT_EQ(running.start(recorder, KYVCODE_S_OKAY), KYVCODE_S_OKAY);
    EXPECT_EQ(refused.start(recorder, KYVCODE_E_COMMAND_BUSY), KYVCODE_E_COMMAND_BUSY);
    ASSERT_EQ(elsewhere.start(otherRecorder, KYVCODE_S_OKAY), KYVCODE_S_OKAY);
    refused.stop(recorder);
    EXPECT_EQ(refused.stopsSent, 0);
    running.stop(recorder);
    EXPECT_EQ(running.stopsSent, 1);
    elsewhere.stop(otherRecorder);
    EXPECT_EQ(elsewhere.stopsSent, 1);
}

TEST(TimeLineSearchOwners, AForgottenRowOwnsNothing) {
    const QUuid recorder = QUuid::createUuid();
    Row gone;
    ASSERT_EQ(gone.start(recorder, KYVCODE_S_OKAY), KYVCODE_S_OKAY);
    TimeLineSearchOwners::forget(&gone);
    gone.stop(recorder);
    EXPECT_EQ(gone.stopsSent, 0);
}

} // namespace
