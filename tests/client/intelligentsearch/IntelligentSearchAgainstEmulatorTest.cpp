// The intelligent search end to end: the real SDK and connection manager against the emulator's
// moving-square camera, the requests logged on their way to the SDK.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HandedCallbackRecorder.h"
#include "KyvCode.h"
#include "MovingSquareRecorder.h"
#include "QueuedSignalSpy.h"
#include "RecordingSearch.h"
#include "WaitUntil.h"

namespace intelligentsearchtest {
namespace {

using namespace std::chrono_literals;

// The square's slots at (16, 40) and (48, 40), 32 x 32.
QPoint squareCentre(int slot) {
    return QPoint(16 + 32 * slot + 16, 56);
}

// The square starts in slot 0 and changes slot with each move, so an odd number of moves leaves it
// in slot 1.
int slotAfter(int moves) {
    return moves % 2;
}

// What a batch of the search brought.
class Batches {
public:
    // The results are copied as they arrive, so the hits can be examined later whatever becomes of
    // the objects behind the pointers.
    explicit Batches(IfIntelligentSearch& search) {
        QObject::connect(&search, &IfIntelligentSearch::completeSearch, &search,
                         [this](QList<IntelligentSearchResult*>& results) {
                             ++count;
                             for (const IntelligentSearchResult* result : results) {
                                 hits.append(*result);
                             }
                         });
    }

    // Events are processed inside the condition because a batch signalled on another thread is
    // queued to this one and would not be counted while the test merely waits.
    bool waitFor(int batches) {
        return testsupport::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return count >= batches;
            },
            120s);
    }

    int count = 0;
    QList<IntelligentSearchResult> hits;
};

class IntelligentSearchAgainstEmulator : public MovingSquareRecorder {};

TEST_F(IntelligentSearchAgainstEmulator, HitsFallOnTheMotionTimesWithTheDecodedPictures) {
    RecordingSearch search;
    Batches batches(search);
    QSignalSpy errors(&search, &IfIntelligentSearch::receiveError);
    IntelligentSearchCondition condition = aroundThePath();
    condition.endTime = kRecordingStart + 45;
    ASSERT_TRUE(search.startSearch(condition));
    ASSERT_TRUE(batches.waitFor(1));
    EXPECT_EQ(errors.count(), 0);

    ASSERT_EQ(batches.hits.size(), static_cast<qsizetype>(kMotionTimes.size()));
    std::vector<uint32_t> afterEachHit;
    for (size_t index = 0; index < kMotionTimes.size(); ++index) {
        const IntelligentSearchResult& hit = batches.hits[static_cast<qsizetype>(index)];
        const QDateTime motion = QDateTime::fromSecsSinceEpoch(kMotionTimes[index], Qt::UTC);
        // Date and time are compared separately, so the time zone attached to findTime does not
        // affect the result.
        EXPECT_EQ(hit.findTime.date(), motion.date()) << "hit " << index;
        EXPECT_EQ(hit.findTime.time(), motion.time()) << "hit " << index;
        ASSERT_EQ(hit.snapshot.format(), QImage::Format_RGB888);
        ASSERT_EQ(hit.snapshot.size(), QSize(kPictureWidth, kPictureHeight));
        // Hit 0 comes after the first move, so the square is in slot 1 and slot 0 shows
        // background; hit 1 has them the other way round. Checking both slots proves that the
        // snapshot is the picture after the motion and not the one before it.
        const int slot = slotAfter(static_cast<int>(index) + 1);
        EXPECT_GT(qGray(hit.snapshot.pixel(squareCentre(slot))), 240) << "the square, hit " << index;
        EXPECT_NEAR(qGray(hit.snapshot.pixel(squareCentre(1 - slot))), 128, 8) << "the background, hit " << index;
        afterEachHit.push_back(kMotionTimes[index] + 10);
    }
    EXPECT_EQ(search.seekSeconds(), afterEachHit) << "each hit at T is followed by a seek to T + 10";
}

struct QuietRectangle {
    const char* name;
    // The edges are fractions of the picture's width: 0.6 and 0.95 of 160 pixels are 96 and 152.
    double left;
    double right;
};

class IntelligentSearchWithoutHits : public MovingSquareRecorder,
                                     public ::testing::WithParamInterface<QuietRectangle> {};

// The square's path covers pixels 16 to 80 across, so the first rectangle lies beside it and the
// second is too narrow to compare. A batch must still arrive, empty, to tell that the search has
// ended.
TEST_P(IntelligentSearchWithoutHits, TheSpanIsSearchedToItsEndWithoutAHit) {
    RecordingSearch search;
    Batches batches(search);
    IntelligentSearchCondition condition = aroundThePath();
    condition.endTime = kRecordingStart + 20;
    condition.regionLeft = GetParam().left;
    condition.regionRight = GetParam().right;
    ASSERT_TRUE(search.startSearch(condition));
    ASSERT_TRUE(batches.waitFor(1));
    EXPECT_TRUE(batches.hits.isEmpty());
    EXPECT_TRUE(search.seekSeconds().empty());
}

INSTANTIATE_TEST_SUITE_P(Rectangles, IntelligentSearchWithoutHits,
                         // Pixels 96 to 152; pixels 16 to 19, which round to 16 and 16.
                         ::testing::Values(QuietRectangle{"SquareOutside", 0.6, 0.95},
                                           QuietRectangle{"NarrowerThanFourPixels", 0.1, 0.12}),
                         [](const auto& info) { return std::string(info.param.name); });

// The recorder holds back the second GOP: the step after the first GOP's frames waits for it, as it would for
// a slow network, rather than taking the empty queue for a span without recording and skipping it.
TEST_F(IntelligentSearchAgainstEmulator, AFrameStillOnItsWayIsWaitedForNotSkipped) {
    const std::string camera = std::to_string(kCamera);
    ASSERT_EQ(emulator.control("POST", "/emulator/gop-hold?camera=" + camera + "&pass=1", ""), 200);
    // Declared before the search, so it is destroyed after it, and its destructor joins the thread
    // that releases the GOP.
    std::jthread release;
    int steps = 0;
    RecordingSearch search([&](int option, intptr_t) -> std::optional<int> {
        // The first GOP holds one second of frames, so the step after that many is the first to
        // need the held one.
        if (option == KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT && ++steps == kFramesPerSecond + 1) {
            // The release runs on a thread of its own because this hook has to return before the
            // step can go on to the SDK. It waits until the emulator reports the GOP as held, so
            // the step really meets a missing frame.
            release = std::jthread([this, camera] {
                testsupport::waitUntil([&] { return emulator.stateValue("held-gops") == 1; });
                emulator.control("POST", "/emulator/gop-release?camera=" + camera, "");
            });
        }
        return std::nullopt;
    });
    Batches batches(search);
    QSignalSpy errors(&search, &IfIntelligentSearch::receiveError);
    IntelligentSearchCondition condition = aroundThePath();
    condition.endTime = kRecordingStart + 2;
    // The rectangle lies beside the square's path, so no hit can cause a seek, and a seek could
    // only mean that the held GOP was skipped.
    condition.regionLeft = 0.6;
    condition.regionRight = 0.95;
    ASSERT_TRUE(search.startSearch(condition));
    ASSERT_TRUE(batches.waitFor(1));
    EXPECT_GT(steps, kFramesPerSecond + 1) << "the held GOP was stepped into";
    EXPECT_TRUE(search.seekSeconds().empty());
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(IntelligentSearchAgainstEmulator, ARecorderNotConnectedStartsNothing) {
    RecordingSearch search;
    QSignalSpy errors(&search, &IfIntelligentSearch::receiveError);
    IntelligentSearchCondition condition = aroundThePath();
    condition.recorder = unreachable.dvrId;
    EXPECT_FALSE(search.startSearch(condition));
    EXPECT_EQ(errors.count(), 0);
    // The search gives up before it binds to the recorder or sends a request, and the false result
    // is the sole sign of it: no error is signalled.
    EXPECT_TRUE(search.boundRecorder().isNull());
    EXPECT_TRUE(search.requests.empty());
}

TEST_F(IntelligentSearchAgainstEmulator, ASpanWithoutRecordingIsReportedAndItsStreamClosed) {
    RecordingSearch search;
    QSignalSpy errors(&search, &IfIntelligentSearch::receiveError);
    IntelligentSearchCondition condition = aroundThePath();
    condition.startTime = kGapStart + 10;
    condition.endTime = kGapStart + 50;
    EXPECT_FALSE(search.startSearch(condition));
    // No events are processed before this check, so the error must be signalled before
    // startSearch() returns.
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.front().front().toInt(), KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA);
    // The stream had been opened before the lack of recording was found, so the last request has
    // to close it again.
    EXPECT_EQ(search.options().back(), KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE);
}

class CallbackGivenBack : public HandedCallbackRecorder {};

TEST_F(CallbackGivenBack, AfterAStopAndAfterTheSearchIsGoneTheRecorderStreamsToTheHandedCallback) {
    auto search = std::make_unique<RecordingSearch>();
    // Set before the search starts, since this is the callback the recorder must be given back
    // when the search ends.
    search->setPlaybackCallback(handedCallback);
    // The search decides on each frame on the SDK's callback thread and signals its decision there.
    testsupport::QueuedSignalSpy nextFrames(search.get(), &IfIntelligentSearch::nextFrame);
    testsupport::QueuedSignalSpy seeks(search.get(), &IfIntelligentSearch::seekFrame);
    ASSERT_TRUE(search->startSearch(aroundThePath()));
    // Without this check the later wait for no connections would also pass if the search had never
    // opened one.
    ASSERT_GT(emulator.stateValue("open-media-connections-" + std::to_string(kCamera)), 0);
    search->stopSearch();
    EXPECT_TRUE(searchConnectionsClosed());
    // Decisions still queued from the stopped search are delivered before they are counted, or
    // they would later look like frames of the other stream.
    QCoreApplication::processEvents();
    const auto decisions = nextFrames.size() + seeks.size();

    playAnotherStream();
    QCoreApplication::processEvents();
    EXPECT_EQ(nextFrames.size() + seeks.size(), decisions) << "no frame reached the search";

    // Closed while its search runs.
    ASSERT_TRUE(search->startSearch(aroundThePath()));
    // The search is destroyed without stopSearch(), so its destructor has to close the connections
    // and give the callback back.
    search.reset();
    EXPECT_TRUE(searchConnectionsClosed());
    // This call is itself the check: it waits for frames to be counted by the handed callback,
    // which would not happen if the recorder still pointed at the search that is gone.
    playAnotherStream();
}

} // namespace
} // namespace intelligentsearchtest
