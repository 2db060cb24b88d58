/*
 * Tests the decoding side of one preview stream without its threads: frames are pushed into a
 * VideoFramePool, each call of decodeVideoFrame runs one step of the PreviewVideoDecoder, and the
 * results are taken from a DecodedPicturePool as the delivery would take them. The scripted
 * plug-ins make the luma of a picture equal to its frame's sequence number, so a list of lumas
 * shows which frames were decoded and in which order. The first tests cover the chain of key and P
 * frames and the records delivered, the last ones the pacing by time stamps, which starts at a
 * pool size of fifteen.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ChainHandler.h"
#include "LiveVideoFrames.h"
#include "features/livePreview/DecodedPicturePool.h"
#include "features/livePreview/PreviewVideoDecoder.h"
#include "features/livePreview/VideoFramePool.h"
#include "generic/http_Socket/Semaphore.h"
#include "generic/mediaCodec/FourCC.h"
#include "generic/mediaCodec/VideoOutputFormat.h"

using namespace Quor;
using namespace livetest;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

namespace {

// What the application would see of a delivered picture or video-loss record.
struct Delivered {
    uint32_t frameType;
    int sequence;
    // The first byte of the data, or -1 for a record without picture. It is a luma value only in
    // YUY2.
    int luma;
    uint32_t dataSize;
    // Kept apart from dataSize, so that a null pointer can be told from an empty picture.
    bool hasData;
    uint8_t videoLoss;
    KyvUserDefinedData userData;
    uint32_t fourCC;
    int width;
    int height;
    // A copy, because the picture's entry goes back to its pool before the test looks at it.
    std::vector<uint8_t> bytes;
};

// Makes a frame that the scripted plug-ins refuse, while its type and sequence stay as they were.
// It takes a copy, so the caller's frame is unchanged.
VideoFrame failing(VideoFrame frame) {
    frame.data = {'X'};
    return frame;
}

// The data stays decodable, so a missing picture is due to the flag and not to a failed decode.
VideoFrame withVideoLoss(VideoFrame frame) {
    frame.videoLoss = 1;
    return frame;
}

// Key and predicted frames whose luma is their sequence number, so that a picture tells its frame.
VideoFrame K(uint8_t sequence) {
    return keyFrame(sequence, sequence);
}
VideoFrame P(uint8_t sequence) {
    return predictedFrame(sequence, sequence);
}

VideoFrame stamped(VideoFrame frame, int64_t milliseconds) {
    frame.time = stampAt(milliseconds);
    return frame;
}

// One stream's decoding side, driven step by step on the test's thread with the scripted plug-ins ('P' y
// decodes to a 2 x 2 picture of luma y, anything else fails).
class DecodingStep : public ::testing::Test {
protected:
    void SetUp() override {
        pictures.create();
        pictures.setCallbackSemaphore(&callbackSemaphore);
        // Five is below the fifteen at which pacing begins, so tests that do not resize the pool
        // get a frame decoded on the step that finds it.
        frames.resize(5);
        frames.setDecoding(true);
        frames.setDecodingSemaphore(&decodingSemaphore);
        frames.setUserData(userData);
    }
    void queue(const VideoFrame& frame) {
        // Anything but kQueued would quietly change the sequence under test. A fatal failure here
        // leaves only this function, not the test that called it.
        ASSERT_EQ(pushFrame(frames, frame), VideoFramePool::Outcome::kQueued);
    }

    // Queues each frame and runs one decoding step for it.
    void decodeOneByOne(const std::vector<VideoFrame>& sequence) {
        for (const VideoFrame& frame : sequence) {
            queue(frame);
            // The result is ignored, since many sequences contain frames that are meant to fail or
            // to be skipped.
            decoder.decodeVideoFrame();
        }
    }

    std::vector<Delivered> deliver() {
        std::vector<Delivered> delivered;
        // Takes pictures until none is left, so a second call returns only what was decoded since.
        // Everything needed is copied before release, after which the entry may be used again.
        while (FrameEntry* entry = pictures.takeForDelivery(this)) {
            const KyvFrameData& record = *entry->record;
            const uint8_t* data = static_cast<const uint8_t*>(record.data);
            delivered.push_back(
                {record.frameType, record.sequence, data && record.dataSize ? data[0] : -1, record.dataSize,
                 data != nullptr, record.videoLoss, entry->userData, record.fourCC, record.width,
                 record.height,
                 data ? std::vector<uint8_t>(data, data + record.dataSize) : std::vector<uint8_t>{}});
            pictures.release(entry);
        }
        return delivered;
    }

    std::vector<int> deliveredLumas() {
        std::vector<int> lumas;
        for (const Delivered& picture : deliver())
            lumas.push_back(picture.luma);
        return lumas;
    }

    ScriptedPlugins plugins;
    KyvUserDefinedData userData = reinterpret_cast<KyvUserDefinedData>(0xa11ce);
    ChainHandler link;
    // The pools below are given the addresses of these semaphores, so the semaphores are declared
    // first and destroyed after them.
    Semaphore decodingSemaphore{0, 128};
    Semaphore callbackSemaphore{0, 128};
    DecodedPicturePool pictures;
    VideoFramePool frames{&link, nullptr};
    // Built from frames, pictures and link, which therefore have to be declared above it: members
    // are constructed in the order of declaration and destroyed in reverse.
    PreviewVideoDecoder decoder{frames, pictures, link, KYV_TIME_LINUX, nullptr};
};

struct ChainCase {
    const char* name;
    std::vector<VideoFrame> frames;
    std::vector<int> lumas;
};

} // namespace

TEST_F(DecodingStep, PFramesDecodeOnlyInAnUnbrokenChainFromADecodedKeyFrame) {
    // In the third case K(0) gives 0, the failing P(1) breaks the chain, P(2) is skipped although
    // its data would decode, and K(3) starts a new chain: 0, 3, 4. The -1 in the last case is the
    // record of the lost signal.
    const std::vector<ChainCase> cases = {
        {"the stream starts with P frames", {P(1), P(2), K(3), P(4)}, {3, 4}},
        {"a key frame fails", {failing(K(0)), P(1), P(2), K(3), P(4)}, {3, 4}},
        {"a P frame fails", {K(0), failing(P(1)), P(2), K(3), P(4)}, {0, 3, 4}},
        {"a key frame without signal", {withVideoLoss(K(0)), P(1), P(2), K(3), P(4)}, {-1, 3, 4}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        frames.resize(5);
        decodeOneByOne(c.frames);
        // Reading the lumas also empties the picture pool for the next case.
        EXPECT_EQ(deliveredLumas(), c.lumas);
    }
}

TEST_F(DecodingStep, FailedDecodesAreLogged) {
    CapturedLog log;
    decodeOneByOne({failing(K(0)), K(1)});
    std::string text = log.text();
    // The texts are matched letter by letter, spelling included, so they have to change together
    // with the decoder's messages.
    EXPECT_NE(text.find("< I frame decode failed >"), std::string::npos) << text;
    EXPECT_NE(text.find("< I frame decode successfuly >"), std::string::npos) << text;
}

TEST_F(DecodingStep, KeyFrameOnlyDropsPFramesAndTheChainResumesAfterTheNextKeyFrame) {
    decoder.setKeyFrameOnly(true);
    decodeOneByOne({K(0), P(1), P(2), K(3)});
    decoder.setKeyFrameOnly(false);
    decodeOneByOne({P(4), P(5)});
    // P(1) and P(2) are dropped, but P(4) directly follows the decoded K(3), so the chain holds as
    // soon as the mode is switched off.
    EXPECT_EQ(deliveredLumas(), (std::vector<int>{0, 3, 4, 5}));

    CapturedLog log;
    decoder.setKeyFrameOnly(true);
    decodeOneByOne({K(10), P(11)});
    decoder.setKeyFrameOnly(false);
    decodeOneByOne({P(12), P(13), K(20), P(21)});
    // Here P(11) was dropped, so P(12) does not follow the last decoded frame 10. It and P(13) are
    // skipped until K(20).
    EXPECT_EQ(deliveredLumas(), (std::vector<int>{10, 20, 21}));
    std::string text = log.text();
    EXPECT_NE(text.find("Decode P Frame No. is not sequence POP_12"), std::string::npos) << text;
}

TEST_F(DecodingStep, VideoLossIsDeliveredAsARecordWithoutPicture) {
    VideoFrame lost = withVideoLoss(K(0));
    // Data beginning with 'P' would decode, so only the video-loss byte can keep the picture away.
    lost.data.assign(64, 'P');
    decodeOneByOne({lost, P(1), P(2), K(3), P(4)});
    std::vector<Delivered> delivered = deliver();
    // The loss record, K(3) and P(4); P(1) and P(2) have no decoded key frame to build on.
    ASSERT_EQ(delivered.size(), 3u);
    const Delivered& record = delivered[0];
    EXPECT_EQ(record.videoLoss, 1);
    EXPECT_EQ(record.frameType, static_cast<uint32_t>(KYV_FRAME_TYPE_KEY));
    EXPECT_EQ(record.dataSize, 0u);
    EXPECT_FALSE(record.hasData);
    EXPECT_EQ(record.userData, userData);
    EXPECT_EQ(delivered[1].luma, 3);
    EXPECT_EQ(delivered[2].luma, 4);
}

TEST_F(DecodingStep, PictureRecordDescribesTheDecodedPicture) {
    decodeOneByOne({K(0)});
    // The first picture is decoded but not yet delivered at this point. It has to keep the old
    // user data, so the value must not be looked up at delivery.
    frames.setUserData(reinterpret_cast<KyvUserDefinedData>(0xb0b));
    decodeOneByOne({P(1)});
    std::vector<Delivered> delivered = deliver();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].userData, userData);
    EXPECT_EQ(delivered[1].userData, reinterpret_cast<KyvUserDefinedData>(0xb0b));
    const Delivered& picture = delivered[1];
    EXPECT_EQ(picture.fourCC, VideoOutputFormat::kYuy2);
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.dataSize, 8u);
    // 2 x 2 pixels of two bytes each: luma 1 alternating with the neutral chroma value 128.
    EXPECT_EQ(picture.bytes, (std::vector<uint8_t>{1, 128, 1, 128, 1, 128, 1, 128}));
    EXPECT_EQ(picture.frameType, static_cast<uint32_t>(KYV_FRAME_TYPE_PREDICTED));
    EXPECT_EQ(picture.sequence, 1);
}

TEST_F(DecodingStep, OutputFormatSizesThePicture) {
    decoder.setOutputFormat(makeFourCC("RGB3"));
    decodeOneByOne({keyFrame(0, 16)});
    // I420 is not taken as an output format, and the decoder goes to YUY2 instead of staying with
    // RGB3. The picture already decoded keeps its RGB3 record.
    decoder.setOutputFormat(makeFourCC("I420"));
    EXPECT_EQ(decoder.outputFormat(), VideoOutputFormat::kYuy2);
    std::vector<Delivered> delivered = deliver();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].fourCC, VideoOutputFormat::kRgb3);
    EXPECT_EQ(delivered[0].dataSize, 12u);
    // Luma 16 with neutral chroma is black in video range, hence twelve zero bytes for 2 x 2 x 3.
    EXPECT_EQ(delivered[0].bytes, std::vector<uint8_t>(12, 0));
}

TEST_F(DecodingStep, WithAllPicturesUndeliveredTheNewestReplacesTheOldest) {
    // One picture more than the pool holds. They are all key frames, so each decodes without the
    // one before it, and picture 0 is the one pushed out.
    const int total = DecodedPicturePool::kPictureCount + 1;
    for (int i = 0; i < total; ++i)
        decodeOneByOne({K(static_cast<uint8_t>(i))});
    EXPECT_EQ(pictures.queuedCount(), DecodedPicturePool::kPictureCount);
    EXPECT_EQ(pictures.postedCount(), DecodedPicturePool::kPictureCount);
    std::vector<int> lumas = deliveredLumas();
    ASSERT_EQ(lumas.size(), static_cast<size_t>(DecodedPicturePool::kPictureCount));
    EXPECT_EQ(lumas.front(), 1);
    EXPECT_EQ(lumas.back(), total - 1);
}

TEST_F(DecodingStep, StreamWithoutThreadDecodesNothing) {
    queue(K(0));
    decoder.setDecodingSemaphore(nullptr);
    CapturedLog log;
    EXPECT_EQ(decoder.decodeVideoFrame(), 0);
    EXPECT_NE(log.text().find("< videoPacketSem is NULL >"), std::string::npos);
    // The step gives up before taking a frame, so the frame is still queued.
    EXPECT_EQ(frames.queueSize(), 1);
}

TEST_F(DecodingStep, PoolBelowFifteenDecodesEveryFrameOnTheStepThatFindsIt) {
    // Fourteen is the largest size without pacing. The stamps lie a second apart, yet each step
    // has to return 1 without waiting for them.
    frames.resize(14);
    for (uint8_t i = 0; i < 10; ++i)
        queue(stamped(i == 0 ? K(i) : P(i), i * 1000));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(decoder.decodeVideoFrame(), 1) << i;
    EXPECT_EQ(deliveredLumas(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(DecodingStep, PoolOfFifteenWarmsUpAndTakesFramesAtOnceFromSixQueued) {
    frames.resize(15);
    for (uint8_t i = 0; i < 10; ++i)
        queue(stamped(i == 0 ? K(i) : P(i), i * 1000));
    auto start = Clock::now();
    // The first step from a pool of fifteen includes the warm-up, at least 50 ms long. Only the
    // lower bound is checked, so a slow machine does not fail the test.
    EXPECT_EQ(decoder.decodeVideoFrame(), 1);
    EXPECT_GE(Milliseconds(Clock::now() - start).count(), 50.0);
    // 9, 8, 7 and 6 queued: at or above the threshold of 15 / 3 + 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(decoder.decodeVideoFrame(), 1) << i;
    // 5 queued, and the next frame is a second away.
    EXPECT_EQ(decoder.decodeVideoFrame(), 0);
    // A step that returns 0 leaves the frame that is not yet due in the pool.
    EXPECT_EQ(frames.queueSize(), 5);
}

TEST_F(DecodingStep, PacedFrameIsDueOnlyOnceItsDistanceFromTheLastHasPassed) {
    frames.resize(15);
    // Three queued stay below the threshold of six: every frame after the first is paced.
    queue(stamped(K(0), 0));
    queue(stamped(P(1), 0));
    // An hour ahead, so that even a very slow run cannot reach the time at which it falls due.
    queue(stamped(P(2), 3600 * 1000));
    EXPECT_EQ(decoder.decodeVideoFrame(), 1) << "the first frame after the warm-up";
    EXPECT_EQ(decoder.decodeVideoFrame(), 1) << "a frame of the same time is due at once";
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ(decoder.decodeVideoFrame(), 0) << "a frame an hour later is not due yet";
    EXPECT_EQ(frames.queueSize(), 1);
    EXPECT_EQ(deliveredLumas(), (std::vector<int>{0, 1}));
}

// How fast pacing keeps to the frame times is measured by bench/preview_bench; here only that it never
// runs ahead of them and that every frame comes, in order.
TEST_F(DecodingStep, PacedFramesAllComeInOrderAndNeverAheadOfTheirTimeStamps) {
    frames.resize(15);
    const int total = 13;
    const int64_t spacing = 40;
    int queued = 0;
    // Five frames at the start and one refill per decoded frame keep the queue below six, the
    // number from which frames are taken without regard to their stamps.
    for (; queued < 5; ++queued)
        queue(stamped(queued == 0 ? K(0) : P(static_cast<uint8_t>(queued)), queued * spacing));
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(60);
    int decoded = 0;
    // A step that returns 0 is simply tried again; the deadline turns a stream that never comes
    // due into a failed count instead of an endless loop.
    while (decoded < total && Clock::now() < deadline) {
        if (decoder.decodeVideoFrame() != 1)
            continue;
        ++decoded;
        if (queued < total) {
            queue(stamped(P(static_cast<uint8_t>(queued)), queued * spacing));
            ++queued;
        }
    }
    ASSERT_EQ(decoded, total);
    // Thirteen frames 40 ms apart span 12 x 40 = 480 ms. The clock starts before the first decode,
    // so a shorter run means that a frame came ahead of its stamp.
    EXPECT_GE(Milliseconds(Clock::now() - start).count(), double((total - 1) * spacing))
        << "the frames span " << (total - 1) * spacing << " ms of time stamps";
    std::vector<int> inOrder(total);
    for (int i = 0; i < total; ++i)
        inOrder[i] = i;
    EXPECT_EQ(deliveredLumas(), inOrder);
}
