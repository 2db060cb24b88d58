/*
 * Loads the built H.264 plug-in and decodes real ffmpeg streams through its exported functions.
 * The expected pictures come from ffmpeg's decoding, packed into YUY2 in the same way the plug-in
 * should deliver them. Two streams are encoded once and shared by the tests, while each test loads
 * the module and opens its own decoder. Whoever opens a decoder hands it back through freeDecoder
 * while the module is still loaded.
 */
#include "DecoderPluginModule.h"
#include "EncodedTestStream.h"
#include "PluginDecoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

std::vector<std::vector<uint8_t>> packedReference(const EncodedTestStream& stream, bool woven) {
    std::vector<std::vector<uint8_t>> pictures;
    for (const referencepacking::Planar420& picture : stream.decoded()) {
        pictures.push_back(woven ? referencepacking::weaveYuy2(picture)
                                 : referencepacking::packYuy2(picture));
    }
    return pictures;
}

class H264PluginTest : public testing::Test {
protected:
    // libx264 keeps the test picture's full chroma (4:4:4) unless told otherwise; cameras send 4:2:0.
    static void SetUpTestSuite() {
        fullChroma = std::make_unique<EncodedTestStream>("-c:v libx264", "h264", 352, 288, 50);
        stream = std::make_unique<EncodedTestStream>("-c:v libx264 -pix_fmt yuv420p", "h264", 352, 288, 50);
    }
    // Destroying the streams here also removes their temporary folders, before the program's
    // static cleanup.
    static void TearDownTestSuite() {
        fullChroma.reset();
        stream.reset();
    }

    // Encoding failures from the suite's setup surface here. A failed ASSERT in SetUp keeps the
    // test body from running on incomplete streams.
    void SetUp() override {
        ASSERT_EQ(plugin.error(), "");
        for (const EncodedTestStream* encoded : {fullChroma.get(), stream.get()}) {
            ASSERT_EQ(encoded->error(), "");
            ASSERT_EQ(encoded->decoded().size(), 50u);
        }
    }

    void* open(uint8_t threadCount) {
        DecoderInitInfo init{};
        init.threadCount = threadCount;
        void* decoder = plugin.initDecoder(&init);
        EXPECT_EQ(init.status, DECODER_STATUS_OK);
        return decoder;
    }

    PluginDecoding decodeStream(void* decoder, DecoderFrameInfo& info, const EncodedTestStream& encoded) {
        return decodeThroughPlugin(plugin, decoder, encoded.accessUnits(), info, 352, 288, true);
    }

    static std::unique_ptr<EncodedTestStream> fullChroma;
    static std::unique_ptr<EncodedTestStream> stream;
    // A member, so it is unloaded only after the test body has ended and its decoders have been
    // freed.
    DecoderPluginModule plugin{"HDec10.so"};
};

// Static members need a definition outside the class. They stay empty until SetUpTestSuite fills
// them.
std::unique_ptr<EncodedTestStream> H264PluginTest::fullChroma;
std::unique_ptr<EncodedTestStream> H264PluginTest::stream;

} // namespace

// Both streams, both cores: every picture ffmpeg decodes (as yuv420p), in order, packed as YUY2, with status
// 0.
TEST_F(H264PluginTest, DecodesAccessUnitsToTheSamePicturesAsFfmpeg) {
    // A thread count of 1 takes the single-threaded core and 3 the multi-threaded one. Each
    // pairing opens a fresh decoder, so nothing carries over from the previous stream.
    for (const auto& [encoded, threadCount] :
         {std::pair{fullChroma.get(), uint8_t{1}}, std::pair{fullChroma.get(), uint8_t{3}},
          std::pair{stream.get(), uint8_t{1}}, std::pair{stream.get(), uint8_t{3}}}) {
        SCOPED_TRACE(testing::Message()
                     << (encoded == stream.get() ? "4:2:0" : "4:4:4") << ", threads " << int(threadCount));
        const std::vector<std::vector<uint8_t>> expected = packedReference(*encoded, false);
        void* decoder = open(threadCount);
        ASSERT_NE(decoder, nullptr);
        DecoderFrameInfo info{};
        info.fullDecode = 1;
        const PluginDecoding decoding = decodeStream(decoder, info, *encoded);
        EXPECT_TRUE(decoding.sizesRight);
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(decoding.pictures.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(decoding.pictures[i] == expected[i]) << "picture " << i;
            EXPECT_EQ(decoding.pictureStatuses[i], DECODER_STATUS_OK) << "picture " << i;
        }
        // Calls without a picture are normal while the core reorders or fills its threads, but
        // they must report just that and not a failure.
        for (const int32_t status : decoding.emptyStatuses) {
            EXPECT_EQ(status, DECODER_STATUS_NO_PICTURE);
        }
        EXPECT_EQ(plugin.freeDecoder(decoder), 0);
    }
}

TEST_F(H264PluginTest, FieldWeaveFlagInterleavesTheHalvesOfEachPicture) {
    // Same stream and settings as a plain decode; the weave flag and the woven reference are the
    // two things that change.
    const std::vector<std::vector<uint8_t>> expected = packedReference(*stream, true);
    void* decoder = open(1);
    ASSERT_NE(decoder, nullptr);
    DecoderFrameInfo info{};
    info.fullDecode = 1;
    info.flags = DECODE_FIELD_WEAVE;
    const PluginDecoding decoding = decodeStream(decoder, info, *stream);
    ASSERT_EQ(decoding.pictures.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(decoding.pictures[i] == expected[i]) << "picture " << i;
    }
    plugin.freeDecoder(decoder);
}

// Noise and cut access units give failure statuses, never a fault; the instance then decodes the stream.
TEST_F(H264PluginTest, DamagedDataLeavesTheInstanceUsable) {
    void* decoder = open(1);
    ASSERT_NE(decoder, nullptr);
    DecoderFrameInfo info{};
    info.fullDecode = 1;
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::vector<std::vector<uint8_t>> damaged;
    for (int i = 0; i < 20; ++i) {
        // Lengths run from 1 to 3000, so the buffer is not empty.
        std::vector<uint8_t> noise(size_t(random() % 3000 + 1));
        for (uint8_t& byte : noise) {
            byte = uint8_t(random());
        }
        damaged.push_back(noise);
    }
    for (const std::vector<uint8_t>& unit : stream->accessUnits()) {
        // Keeps the first half of each unit, rounded down: 1001 bytes become 500. The start of the
        // unit stays intact, so the core begins on valid data that then breaks off.
        damaged.emplace_back(unit.begin(), unit.begin() + unit.size() / 2);
    }
    const PluginDecoding garbage = decodeThroughPlugin(plugin, decoder, damaged, info, 352, 288, true);
    for (const int32_t status : garbage.emptyStatuses) {
        EXPECT_TRUE(status == DECODER_STATUS_FAILURE || status == DECODER_STATUS_NO_PICTURE) << status;
    }

    const std::vector<std::vector<uint8_t>> expected = packedReference(*stream, false);
    const PluginDecoding decoding = decodeStream(decoder, info, *stream);
    // The count must be complete after the damage, but pixels are compared for the last picture
    // alone.
    ASSERT_EQ(decoding.pictures.size(), expected.size());
    EXPECT_TRUE(decoding.pictures.back() == expected.back());
    plugin.freeDecoder(decoder);
}

// Without fullDecode the core may skip the deblocking: every picture still comes, with status 0.
TEST_F(H264PluginTest, PartialDecodeStillGivesEveryPicture) {
    void* decoder = open(1);
    ASSERT_NE(decoder, nullptr);
    DecoderFrameInfo info{};
    info.fullDecode = 0;
    const PluginDecoding decoding = decodeStream(decoder, info, *stream);
    EXPECT_EQ(decoding.pictures.size(), stream->decoded().size());
    EXPECT_EQ(decoding.pictureStatuses, std::vector<int32_t>(decoding.pictures.size(), DECODER_STATUS_OK));
    // The check that the setting has an effect: if fullDecode were ignored, the last picture would
    // equal the reference.
    EXPECT_FALSE(decoding.pictures.back() == packedReference(*stream, false).back())
        << "the last picture of a GOP shows the skipped deblocking";
    plugin.freeDecoder(decoder);
}

TEST_F(H264PluginTest, NullHandleAndDownscaleAnswers) {
    DecoderFrameInfo info{};
    int32_t length = 4;
    const uint8_t data[4]{};
    // The null handle is answered with a null picture, and the reason is written to the caller's
    // record.
    EXPECT_EQ(plugin.decodeFrame(nullptr, data, &length, &info), nullptr);
    EXPECT_EQ(info.status, DECODER_STATUS_NULL_HANDLE);
    EXPECT_EQ(plugin.freeDecoder(nullptr), DECODER_STATUS_NULL_HANDLE);

    void* decoder = open(1);
    ASSERT_NE(decoder, nullptr);
    // Switching downscaling off and on is both answered with 1, and the handle can still be freed
    // normally afterwards.
    EXPECT_EQ(plugin.setDownscaleStatus(decoder, 0), 1);
    EXPECT_EQ(plugin.setDownscaleStatus(decoder, 1), 1);
    EXPECT_EQ(plugin.freeDecoder(decoder), 0);
}
