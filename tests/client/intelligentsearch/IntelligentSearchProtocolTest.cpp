// The frame protocol of the intelligent search, frame by frame: the search holds the emulator's recorder
// through the real connection manager, its requests are answered by a script, and the test hands it
// frames as the SDK's callback would, then lets the event loop send the next request.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <memory>
#include <vector>

#include "KyvCode.h"
#include "ScriptedSearchFixture.h"

namespace intelligentsearchtest {
namespace {

// The smallest picture that still has rows and pixels to sample: 16 x 8 gives 256 bytes of YUY2,
// of which the comparison examines 32 pixels.
constexpr uint16_t kWidth = 16;
constexpr uint16_t kHeight = 8;
// The same second at which condition() starts its range, so an offset from kT0 reads as seconds
// into the search.
constexpr uint32_t kT0 = kRecordingStart;

// A lambda without captures converts to a plain function pointer. The stop test needs a distinct
// address it can recognise in the search's last request.
KyvPlaybackMediaCallback const kHandedCallback = [](KyvHandle, KyvUserDefinedData, KyvFramePackageHeader*) {
    return int32_t{0};
};

// A YUY2 picture of one luma value.
struct Picture {
    // YUY2 takes two bytes a pixel with luma at the even offsets. The odd bytes keep the neutral
    // chroma 128, so the picture has no colour.
    explicit Picture(uint8_t luma) : bytes(kWidth * kHeight * 2, 128) {
        for (size_t at = 0; at < bytes.size(); at += 2) {
            bytes[at] = luma;
        }
    }
    std::vector<uint8_t> bytes;
};

// Grey and white differ by 107 in every luma byte, far over the 20 that sensitivity 3 tolerates,
// so going from one to the other is a hit and repeating one is not.
const Picture kGrey(128);
const Picture kWhite(235);

// The header borrows the picture's bytes, which must outlive its delivery; kGrey and kWhite do.
// The const_cast only fits the SDK's non-const field. Without a picture the data pointer is null,
// as for end, audio and missing frames.
KyvFrameData frame(uint32_t type, uint32_t seconds, const Picture* picture = nullptr) {
    KyvFrameData header{};
    header.frameType = type;
    header.width = kWidth;
    header.height = kHeight;
    header.time = KyvTime{KYV_TIME_LINUX, seconds, 0};
    header.data = picture != nullptr ? const_cast<uint8_t*>(picture->bytes.data()) : nullptr;
    return header;
}

using IntelligentSearchProtocol = ScriptedSearchFixture;

TEST_F(IntelligentSearchProtocol, StartOpensPausesAndAsksForTheFirstFrame) {
    ASSERT_TRUE(search->startSearch(condition()));
    EXPECT_EQ(search->options(),
              (std::vector<int>{KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK, KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN,
                                KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_AUDIO, KYVOPT_RECORDED_MEDIA_PLAYBACK_PAUSE,
                                KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT}));
    // The third request is the audio one. Its handle is what the script wrote into the playback
    // info on OPEN, so this also shows that the start uses the handle it was given.
    EXPECT_EQ(search->requests[2].param1, 0x5eed) << "audio off on the opened stream";
}

TEST_F(IntelligentSearchProtocol, AfterAHitTheNextRequestSeeksOneIntervalOnAndAnEarlyFrameSkipsAnother) {
    QSignalSpy completed(search.get(), &IfIntelligentSearch::completeSearch);
    ASSERT_TRUE(search->startSearch(condition()));
    // The first picture has nothing to be compared with and becomes the reference.
    deliver(frame(KYV_FRAME_TYPE_KEY, kT0, &kGrey));
    EXPECT_EQ(lastOption(), KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT) << "no change: the next frame";
    deliver(frame(KYV_FRAME_TYPE_PREDICTED, kT0 + 1, &kWhite));
    EXPECT_EQ(search->seekSeconds(), (std::vector<uint32_t>{kT0 + 11})) << "a hit at T: a seek to T + 10";
    deliver(frame(KYV_FRAME_TYPE_KEY, kT0 + 5, &kGrey));
    EXPECT_EQ(search->seekSeconds(), (std::vector<uint32_t>{kT0 + 11, kT0 + 21}))
        << "a frame before T + 10: position T + 10, a seek to T + 20";
    // The early grey frame at kT0 + 5 must not have replaced the white reference. If it had, this
    // white frame would be a hit and send another seek instead of NEXT.
    deliver(frame(KYV_FRAME_TYPE_KEY, kT0 + 21, &kWhite));
    EXPECT_EQ(lastOption(), KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT) << "compared with the hit's picture: no change";

    deliver(frame(KYV_FRAME_TYPE_END, kT0 + 22));
    ASSERT_EQ(completed.count(), 1) << "the end of the recording completes a batch of one";
}

TEST_F(IntelligentSearchProtocol, AudioAndPosFramesSendNothingTheEndFrameCompletesTheBatch) {
    QList<IntelligentSearchResult> seen;
    QObject::connect(search.get(), &IfIntelligentSearch::completeSearch, search.get(),
            [&seen](QList<IntelligentSearchResult*>& results) {
                for (const IntelligentSearchResult* result : results) {
                    // The signal hands over pointers to results that the search deletes later, so
                    // the slot copies the values to keep them for the checks below.
                    seen.append(*result);
                }
            });
    ASSERT_TRUE(search->startSearch(condition()));
    deliver(frame(KYV_FRAME_TYPE_KEY, kT0, &kGrey));
    deliver(frame(KYV_FRAME_TYPE_KEY, kT0 + 1, &kWhite));
    // Taken after the hit's seek has gone out, so any growth from here on comes from the audio,
    // position or end frame.
    const size_t sent = search->requests.size();
    deliver(frame(KYV_FRAME_TYPE_AUDIO, kT0 + 2));
    deliver(frame(KYV_FRAME_TYPE_POS, kT0 + 2));
    EXPECT_EQ(search->requests.size(), sent);
    EXPECT_TRUE(seen.isEmpty());

    // Frame types are bits that can be combined. The end has to be noticed even when the audio
    // bit, which alone is ignored, is set too.
    deliver(frame(KYV_FRAME_TYPE_AUDIO | KYV_FRAME_TYPE_END, kT0 + 3));
    EXPECT_EQ(search->requests.size(), sent) << "the batch ends without a request";
    ASSERT_EQ(seen.size(), 1);
    const IntelligentSearchResult& hit = seen.front();
    EXPECT_EQ(hit.recorder, recorder.dvrId);
    EXPECT_EQ(hit.camera, kCamera);
    EXPECT_EQ(hit.findTime.timeSpec(), Qt::LocalTime);
    // The time is marked as local but carries the digits of UTC. The expected side spells its
    // format out because Qt's ISO form would append a Z to a UTC time.
    EXPECT_EQ(hit.findTime.toString(Qt::ISODate), QDateTime::fromSecsSinceEpoch(kT0 + 1, Qt::UTC).toString("yyyy-MM-ddThh:mm:ss"))
        << "the recorder's clock digits";
    ASSERT_EQ(hit.snapshot.format(), QImage::Format_RGB888);
    ASSERT_EQ(hit.snapshot.size(), QSize(kWidth, kHeight));
    // Luma 235 is white in video range, so with neutral chroma it must become full 255 in RGB.
    EXPECT_EQ(hit.snapshot.pixelColor(3, 5), QColor(255, 255, 255));
}

TEST_F(IntelligentSearchProtocol, AMissingFrameMovesOnTwoIntervals) {
    ASSERT_TRUE(search->startSearch(condition()));
    deliver(frame(KYV_FRAME_TYPE_KEY, kT0 + 4, &kGrey));
    // A missing frame brings no usable time (0 here), so the search counts from the last position:
    // kT0 + 4 plus 2 x 10 is kT0 + 24.
    deliver(frame(KYV_FRAME_TYPE_NONE, 0));
    EXPECT_EQ(search->seekSeconds(), (std::vector<uint32_t>{kT0 + 24}));
}

TEST_F(IntelligentSearchProtocol, AVideoLossFrameIsSkippedAndNotCompared) {
    ASSERT_TRUE(search->startSearch(condition()));
    deliver(frame(KYV_FRAME_TYPE_KEY, kT0, &kGrey));
    KyvFrameData lost = frame(KYV_FRAME_TYPE_KEY, kT0 + 1, &kWhite);
    lost.videoLoss = 1;
    deliver(lost);
    // Two intervals are counted from the last good frame at kT0, not from the lost one, which
    // would give kT0 + 21.
    EXPECT_EQ(search->seekSeconds(), (std::vector<uint32_t>{kT0 + 20}));
    deliver(frame(KYV_FRAME_TYPE_KEY, kT0 + 20, &kGrey));
    // Had the white picture of the lost frame become the reference, this grey one would be a hit
    // and cause a seek.
    EXPECT_EQ(lastOption(), KYVOPT_RECORDED_MEDIA_PLAYBACK_NEXT) << "still compared with the grey picture";
}

TEST_F(IntelligentSearchProtocol, TwentyHitsMakeABatchAndMoreSeeksOnFromTheLastHit) {
    QSignalSpy completed(search.get(), &IfIntelligentSearch::completeSearch);
    // No list has this size, so a slot that never ran can't be mistaken for the empty second
    // batch.
    qsizetype batchSize = -1;
    QObject::connect(search.get(), &IfIntelligentSearch::completeSearch, search.get(),
            [&batchSize](QList<IntelligentSearchResult*>& results) { batchSize = results.size(); });
    ASSERT_TRUE(search->startSearch(condition(1)));
    deliver(frame(KYV_FRAME_TYPE_KEY, kT0, &kGrey));
    uint32_t lastHit = 0;
    for (int hit = 1; hit <= IfIntelligentSearch::kBatchSize; ++hit) {
        // With an interval of 1, a hit at kT0 + 2 seeks to kT0 + 3, and the next frame at kT0 + 4
        // lies past that target. Steps of two seconds thus keep a frame from being skipped as
        // early.
        lastHit = kT0 + 2 * static_cast<uint32_t>(hit);
        // White and grey alternate, starting with white after the grey reference, so each frame
        // differs from the one before and is a hit.
        deliver(frame(KYV_FRAME_TYPE_KEY, lastHit, hit % 2 == 1 ? &kWhite : &kGrey));
    }
    ASSERT_EQ(completed.count(), 1);
    EXPECT_EQ(batchSize, IfIntelligentSearch::kBatchSize);
    EXPECT_EQ(search->count(KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK), IfIntelligentSearch::kBatchSize - 1)
        << "the twentieth hit completes instead of seeking";

    ASSERT_TRUE(search->moreSearch());
    // More continues one interval after the last hit: for twenty hits that is kT0 + 40 + 1.
    EXPECT_EQ(search->seekSeconds().back(), lastHit + 1);
    deliver(frame(KYV_FRAME_TYPE_END, lastHit + 1));
    ASSERT_EQ(completed.count(), 2);
    EXPECT_EQ(batchSize, 0) << "More deleted the first batch";

    const size_t sent = search->requests.size();
    // Once the end frame has come there is nothing to continue with, so More refuses without a
    // request.
    EXPECT_FALSE(search->moreSearch()) << "past the end";
    EXPECT_EQ(search->requests.size(), sent);
}

TEST_F(IntelligentSearchProtocol, ABusySeekIsRetriedWithTheSameTarget) {
    // A search of its own, because the fixture's script accepts each seek. Frames go to it by
    // hand, as deliver() feeds the fixture's search.
    RecordingSearch busy(acceptingEverything(2));
    ASSERT_TRUE(busy.startSearch(condition()));
    KyvFrameData first = frame(KYV_FRAME_TYPE_KEY, kT0, &kGrey);
    busy.onGetFrame(&first);
    QCoreApplication::processEvents();
    KyvFrameData hit = frame(KYV_FRAME_TYPE_KEY, kT0 + 1, &kWhite);
    busy.onGetFrame(&hit);
    // Retries are sent from the event loop. Five rounds are more than the two busy answers need,
    // so they would also reveal a seek sent after the accepted one.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents();
    }
    // Two busy answers and the accepted one make three seeks, all to the hit's second plus 10.
    EXPECT_EQ(busy.seekSeconds(), (std::vector<uint32_t>{kT0 + 11, kT0 + 11, kT0 + 11}));
}

TEST_F(IntelligentSearchProtocol, AStopMakesQueuedRequestsDoNothingAndGivesTheCallbackBack) {
    search->setPlaybackCallback(kHandedCallback);
    ASSERT_TRUE(search->startSearch(condition()));
    KyvFrameData first = frame(KYV_FRAME_TYPE_KEY, kT0, &kGrey);
    // Not deliver(): the decision about this frame must still be queued when the search stops. The
    // event loop then runs it against a stopped search.
    search->onGetFrame(&first);
    search->stopSearch();
    QCoreApplication::processEvents();
    // A copy of the last two requests. A NEXT from the queued decision would have pushed CLOSE out
    // of its place.
    const std::vector<RecordingSearch::Request> tail(search->requests.end() - 2, search->requests.end());
    EXPECT_EQ(tail[0].option, KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE) << "no NEXT after the stop";
    EXPECT_EQ(tail[1].option, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK);
    EXPECT_EQ(tail[1].param1, reinterpret_cast<intptr_t>(kHandedCallback));

    // Started again, it takes the recorder's callback first.
    const size_t sent = search->requests.size();
    // The index held in sent is that of the first request of the new start.
    ASSERT_TRUE(search->startSearch(condition()));
    EXPECT_EQ(search->requests[sent].option, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK);
    EXPECT_NE(search->requests[sent].param1, reinterpret_cast<intptr_t>(kHandedCallback));
}

TEST_F(IntelligentSearchProtocol, ASearchStartedAgainClosesTheStreamOfTheLastBatch) {
    ASSERT_TRUE(search->startSearch(condition()));
    deliver(frame(KYV_FRAME_TYPE_END, kT0 + 1));
    const size_t sent = search->requests.size();
    ASSERT_TRUE(search->startSearch(condition()));
    // Guards the two indexed reads below.
    ASSERT_GT(search->requests.size(), sent + 1);
    // The end of the recording completes the batch but leaves the stream open and the callback
    // taken, so the new start closes first and opens next, with no callback request between them.
    EXPECT_EQ(search->requests[sent].option, KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE);
    EXPECT_EQ(search->requests[sent + 1].option, KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN);
}

TEST_F(IntelligentSearchProtocol, MoreWithoutAnOpenStreamSendsNothing) {
    ASSERT_TRUE(search->startSearch(condition()));
    search->stopSearch();
    const size_t sent = search->requests.size();
    // The stop closed the stream, so More has nothing to seek in and must answer false.
    EXPECT_FALSE(search->moreSearch());
    EXPECT_EQ(search->requests.size(), sent);
}

} // namespace
} // namespace intelligentsearchtest
