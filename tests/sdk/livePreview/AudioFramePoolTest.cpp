/*
 * Pushes audio frames in wire form into the pool and takes them out again, checking order, content
 * and how many entries stay free. A frame is queued as it came or, with decoding on, first turned
 * into 16-bit samples. An entry taken for delivery remains occupied until it is released, so the
 * tests release what they take. The pool depends on the audio decoder library, which the fixture
 * keeps started for the pool's whole life.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FrameHeaderLayout.h"
#include "PreviewMediaFrames.h"
#include "PuxAudioCodec.h"
#include "QuorSDK.h"
#include "features/livePreview/AudioFramePool.h"

using Quor::AudioFramePool;
using Quor::FrameEntry;
using Outcome = AudioFramePool::Outcome;

namespace {

// G.711 mu-law codes and the 16-bit samples they stand for.
const std::vector<uint8_t> kMuLaw{0xFF, 0x80, 0x00, 0xF0};
// Mu-law bytes are stored inverted: 0xF0 becomes 0x0F, which is segment 0 with step 15, so the
// sample is 15 * 8 + 132 - 132 = 120.
const std::vector<int16_t> kMuLawSamples{0, 32124, -32124, 120};

using livetest::audioFrame;
using livetest::MediaFrame;

MediaFrame muLawFrame(uint8_t sequence) {
    return audioFrame(sequence, PUX_AUDIO_CODEC_G711_ULAW, kMuLaw);
}

class AudioFramePoolTest : public ::testing::Test {
protected:
    // The decoder library must be started before a pool takes its decoder.
    struct LibraryStart {
        LibraryStart() { PUX_AudioCodecInit(0); }
        ~LibraryStart() { PUX_AudioCodecClose(0); }
    };

    // The wire bytes live only during this call, so the pool must have its own copy by the time
    // push returns. The part type is passed separately so that a test can make it contradict the
    // type in the frame.
    Outcome push(const MediaFrame& frame, int32_t partType = KYV_FRAME_TYPE_AUDIO) {
        std::vector<uint8_t> bytes = livetest::wireBytes(frame);
        return pool.push(partType, bytes.data(), bytes.size(), Quor::kFrameHeaderLayout32);
    }

    // Takes every queued frame, oldest first, sets it free and gives back the sequences.
    std::vector<int> drainSequences() {
        std::vector<int> sequences;
        // The sequence is read before the release, because a released entry may be filled again by
        // the next push.
        while (FrameEntry* entry = pool.takeForDelivery()) {
            sequences.push_back(entry->record->sequence);
            pool.release(entry);
        }
        return sequences;
    }

    // Members are built in order of declaration and destroyed in reverse, so the library must stay
    // above the pool.
    LibraryStart library;
    AudioFramePool pool{this, nullptr};
};

TEST_F(AudioFramePoolTest, UndecodedFramesWaitOldestFirstWithTheirDataUnchanged) {
    const std::vector<uint8_t> data{1, 2, 3, 4, 5};
    ASSERT_EQ(push(audioFrame(7, PUX_AUDIO_CODEC_G711_ULAW, data)), Outcome::kQueued);
    ASSERT_EQ(push(muLawFrame(8)), Outcome::kQueued);
    ASSERT_EQ(push(muLawFrame(9)), Outcome::kQueued);

    FrameEntry* first = pool.takeForDelivery();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->record->sequence, 7);
    EXPECT_EQ(first->record->fourCC, uint32_t(PUX_AUDIO_CODEC_G711_ULAW));
    ASSERT_EQ(first->record->dataSize, data.size());
    // The total length includes a header of 72 bytes: 5 data bytes give 77.
    EXPECT_EQ(first->record->totalLength, data.size() + 72);
    EXPECT_EQ(std::memcmp(first->record->data, data.data(), data.size()), 0);
    pool.release(first);
    EXPECT_EQ(drainSequences(), (std::vector<int>{8, 9}));
}

TEST_F(AudioFramePoolTest, WithNothingTakenTheSixthFrameIsDroppedAndTheFiveStay) {
    for (uint8_t sequence = 1; sequence <= 5; ++sequence)
        ASSERT_EQ(push(muLawFrame(sequence)), Outcome::kQueued);
    // When the pool is full the new frame is lost, not the oldest one, so the five waiting frames
    // keep their order.
    EXPECT_EQ(push(muLawFrame(6)), Outcome::kNoEntry);
    EXPECT_EQ(drainSequences(), (std::vector<int>{1, 2, 3, 4, 5}));
    // Delivered entries are free again.
    EXPECT_EQ(push(muLawFrame(7)), Outcome::kQueued);
    EXPECT_EQ(drainSequences(), std::vector<int>{7});
}

TEST_F(AudioFramePoolTest, DecodingTurnsMuLawIntoSixteenBitSamplesAndKeepsTheHeader) {
    pool.setDecoding(true);
    ASSERT_EQ(push(muLawFrame(3)), Outcome::kQueued);
    FrameEntry* entry = pool.takeForDelivery();
    ASSERT_NE(entry, nullptr);
    const KyvFrameData& record = *entry->record;
    EXPECT_EQ(record.sequence, 3);
    EXPECT_EQ(record.frameType, uint32_t(KYV_FRAME_TYPE_AUDIO));
    // For decoded audio these two fields carry the sample rate and the bits per sample.
    EXPECT_EQ(record.width, 8000);
    EXPECT_EQ(record.height, 16);
    // Each one-byte code becomes a two-byte sample, so 4 codes give 8 bytes and a total length of
    // 80.
    ASSERT_EQ(record.dataSize, kMuLawSamples.size() * 2);
    EXPECT_EQ(record.totalLength, record.dataSize + 72);
    std::vector<int16_t> samples(kMuLawSamples.size());
    std::memcpy(samples.data(), record.data, record.dataSize);
    EXPECT_EQ(samples, kMuLawSamples);
    pool.release(entry);
}

// PCM data already consists of samples, so the frame must keep its codec and bytes even with
// decoding on.
TEST_F(AudioFramePoolTest, WithDecodingOnPcmCodecsArriveUndecoded) {
    pool.setDecoding(true);
    const std::vector<uint8_t> pcm{0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    for (uint32_t codec : {uint32_t(PUX_AUDIO_CODEC_PCM16), uint32_t(PUX_AUDIO_CODEC_PCM16_ALT)}) {
        SCOPED_TRACE(codec);
        ASSERT_EQ(push(audioFrame(1, codec, pcm)), Outcome::kQueued);
        FrameEntry* entry = pool.takeForDelivery();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->record->fourCC, codec);
        ASSERT_EQ(entry->record->dataSize, pcm.size());
        EXPECT_EQ(std::memcmp(entry->record->data, pcm.data(), pcm.size()), 0);
        pool.release(entry);
    }
}

TEST_F(AudioFramePoolTest, AFailedDecodeFreesBothEntriesAndTheNextFramesDecode) {
    pool.setDecoding(true);
    const uint32_t unknownCodec = 99;
    EXPECT_EQ(push(audioFrame(1, unknownCodec, kMuLaw)), Outcome::kDecodeFailed);
    // Five frames fit only if the failed one gave back its entry on both sides, the undecoded and
    // the decoded one.
    for (uint8_t sequence = 2; sequence <= 6; ++sequence)
        ASSERT_EQ(push(muLawFrame(sequence)), Outcome::kQueued) << int(sequence);
    // Five decoded pictures wait: every decoded entry is taken, the sixth frame finds none.
    EXPECT_EQ(push(muLawFrame(7)), Outcome::kNoEntry);
    EXPECT_EQ(drainSequences(), (std::vector<int>{2, 3, 4, 5, 6}));
}

TEST_F(AudioFramePoolTest, FramesThatAreNotAudioOrWhoseSizesDisagreeAreDroppedWithoutTakingAnEntry) {
    MediaFrame wrongSize = muLawFrame(1);
    // Makes the size at the end of the frame disagree with the one in its header.
    wrongSize.trailerError = 1;
    MediaFrame posFrame = muLawFrame(1);
    posFrame.type = KYV_FRAME_TYPE_POS;
    struct Case {
        const char* name;
        MediaFrame frame;
        int32_t partType;
        Outcome outcome;
    };
    const Case cases[] = {
        {"sizes disagree", wrongSize, KYV_FRAME_TYPE_AUDIO, Outcome::kWrongSize},
        {"audio frame in a video part", muLawFrame(1), KYV_FRAME_TYPE_KEY, Outcome::kWrongType},
        {"POS frame in an audio part", posFrame, KYV_FRAME_TYPE_AUDIO, Outcome::kWrongType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One attempt more than there are entries: if a refused frame kept its entry, the last
        // attempt would report kNoEntry instead.
        for (int i = 0; i < AudioFramePool::kPoolSize + 1; ++i)
            EXPECT_EQ(push(c.frame, c.partType), c.outcome);
        EXPECT_EQ(pool.queuedCount(), 0);
    }
    for (uint8_t sequence = 1; sequence <= 5; ++sequence)
        EXPECT_EQ(push(muLawFrame(sequence)), Outcome::kQueued);
}

TEST_F(AudioFramePoolTest, EntriesGrowForLargerFramesAndKeepSmallerOnesIntact) {
    for (bool decoding : {false, true}) {
        SCOPED_TRACE(decoding);
        pool.setDecoding(decoding);
        // The sizes grow, shrink and grow again, so an entry is reused both for a frame larger
        // than its buffer and for one much smaller.
        for (size_t size : {4u, 800u, 2u, 1600u}) {
            std::vector<uint8_t> data(size);
            for (size_t i = 0; i < size; ++i)
                data[i] = static_cast<uint8_t>(i * 7);
            // Filling the whole pool makes each entry take on the new size, and draining it
            // afterwards leaves it empty for the next size and mode.
            for (int round = 0; round < AudioFramePool::kPoolSize; ++round)
                ASSERT_EQ(push(audioFrame(1, PUX_AUDIO_CODEC_PCM16, data)), Outcome::kQueued);
            while (FrameEntry* entry = pool.takeForDelivery()) {
                ASSERT_EQ(entry->record->dataSize, size);
                EXPECT_EQ(std::memcmp(entry->record->data, data.data(), size), 0);
                pool.release(entry);
            }
        }
    }
}

} // namespace
