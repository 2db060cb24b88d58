// Key prefixes, the keystream and the key words of a pass text.
#include "HubFixture.h"
#include "StreamKeys.h"

using namespace hubtest;

namespace {

constexpr uint32_t tap = 0xB4000001;
constexpr uint32_t seed = 0x87654321;
constexpr uint32_t key0 = 0x11223344;
constexpr uint32_t key1 = 0x55667788;

// Applying the keystream to zero bytes leaves the keystream itself, so the tests can compare it
// directly.
Bytes keystream4(size_t size) {
    Bytes bytes(size, 0);
    Pux::applyKeystream4(bytes.data(), bytes.size(), tap, seed);
    return bytes;
}

// The stream is encoded once for the whole suite and shared, while each test gets a new handle, so
// keys set in one test don't reach the next.
class HubKeyedTest : public HubTest {
protected:
    static void SetUpTestSuite() { stream = encodeH264Stream(1); }
    static void TearDownTestSuite() { stream.reset(); }

    void SetUp() override {
        HubTest::SetUp();
        // Encoding errors are checked before each test, because unit() takes the front of a list
        // that must not be empty.
        ASSERT_EQ(stream->error(), "");
        handle = open4CC("264S");
        ASSERT_NE(handle, nullptr);
    }

    // A failed assertion leaves this helper but not the calling test, which then goes on with the
    // old keys.
    void setKeys(uint32_t first, uint32_t second) {
        ASSERT_EQ(changeParams(handle,
                               [&](PuxCodecParam& p) {
                                   p.key0 = first;
                                   p.key1 = second;
                               }),
                  PUX_OK);
    }

    static const Bytes& unit() { return stream->accessUnits().front(); }

    static std::unique_ptr<EncodedTestStream> stream;
    PuxCodecHandle* handle = nullptr;
};

std::unique_ptr<EncodedTestStream> HubKeyedTest::stream;

} // namespace

TEST(HubStreamKeys, ChecksumCountsWholeWordsOnly) {
    const Bytes words{1, 0, 0, 0, 3, 0, 0, 0, 0xFF};
    // The words are 1 and 3, and 1 xor 3 is 2 where a sum would be 4. A ninth byte changes
    // nothing, 5 bytes count the first word alone and 3 bytes count none.
    EXPECT_EQ(Pux::packetChecksum(words.data(), 8), 2u);
    EXPECT_EQ(Pux::packetChecksum(words.data(), 9), 2u);
    EXPECT_EQ(Pux::packetChecksum(words.data(), 5), 1u);
    EXPECT_EQ(Pux::packetChecksum(words.data(), 3), 0u);
}

TEST(HubStreamKeys, KeystreamVariantsFromTheRegister) {
    // The register goes out high byte first, beginning with the seed. The next word, 0xC3B2A190,
    // is the seed shifted right by one with the top bit set.
    EXPECT_EQ(keystream4(12), (Bytes{0x87, 0x65, 0x43, 0x21, 0xc3, 0xb2, 0xa1, 0x90, 0xe1, 0xd9, 0x50, 0xc8}));
    // A length that is no multiple of 4 cuts the last word short.
    EXPECT_EQ(keystream4(7), (Bytes{0x87, 0x65, 0x43, 0x21, 0xc3, 0xb2, 0xa1}));

    Bytes pairs(6, 0);
    Pux::applyKeystream2(pairs.data(), pairs.size(), tap, seed);
    // This variant takes the two low bytes of each register state, low byte first: 0x87654321
    // gives 21 43.
    EXPECT_EQ(pairs, (Bytes{0x21, 0x43, 0x90, 0xa1, 0xc8, 0x50}));
    Bytes odd(3, 0);
    Pux::applyKeystream2(odd.data(), odd.size(), tap, seed);
    EXPECT_EQ(odd, (Bytes{0x21, 0x43, 0x90}));

    Bytes twice = keystream4(12);
    Pux::applyKeystream4(twice.data(), twice.size(), tap, seed);
    EXPECT_EQ(twice, Bytes(12, 0)) << "applying the keystream again restores the data";
}

TEST(HubStreamKeys, KeyWordsOfAPassTextComeFromItsDigest) {
    // printf secret | md5sum: 5ebe2294ecd0e0f08eab7690d2a6ee69
    uint32_t written = 0;
    // The digest's first four bytes form the returned word and the next four the written one, both
    // high byte first.
    EXPECT_EQ(PUX_GenCrypKey("secret", &written), 0x5EBE2294u);
    EXPECT_EQ(written, 0xECD0E0F0u);

    written = 0xABCD;
    EXPECT_EQ(PUX_GenCrypKey("", &written), 0u);
    EXPECT_EQ(written, 0xABCDu);
}

TEST_F(HubKeyedTest, PrefixWithSeedZeroDecodesWhateverItsKey) {
    setKeys(key0, key1);
    // A seed of 0 marks the payload as clear, so the key in the prefix is not compared with the
    // instance's.
    const HubDecoding hub = decodeThroughHub(handle, h264KeyPrefix(0, 0x99999999) + unit(), streamPictureSize);
    EXPECT_EQ(hub.result, PUX_KEY_MATCH);
    EXPECT_NE(hub.output, Bytes(streamPictureSize, untouched));
}

TEST_F(HubKeyedTest, ForeignKeyClearsTheBufferWithoutDecoding) {
    const size_t bufferSize = 320 * 240 * 2;
    // The prefix key matches neither case; the result depends on whether the second key is set.
    for (const auto& [second, result] : {std::pair{key1, PUX_KEY_MISMATCH}, std::pair{0u, PUX_KEY_MISSING}}) {
        setKeys(key0, second);
        // The 8 extra bytes show that clearing stops at the instance's picture size, not at the
        // end of the caller's buffer.
        HubDecoding hub = decodeThroughHub(handle, h264KeyPrefix(seed, 0x99999999) + unit(), bufferSize + 8);
        EXPECT_EQ(hub.result, result);
        EXPECT_EQ(hub.output, Bytes(bufferSize, 0) + Bytes(8, untouched)) << "the instance's 320 x 240 cleared";
    }
    EXPECT_EQ(paramsOf(handle).width, 320) << "nothing was decoded";
}

TEST_F(HubKeyedTest, ScrambledPacketDecodesToTheClearPicture) {
    setKeys(key0, key1);
    const HubDecoding clear = decodeThroughHub(handle, h264KeyPrefix(0, 0) + unit(), streamPictureSize);
    ASSERT_EQ(clear.result, PUX_KEY_MATCH);

    Bytes scrambled = unit();
    // Scrambles as a sender would, with key0 as the tap and the prefix's seed as the starting
    // state.
    Pux::applyKeystream4(scrambled.data(), scrambled.size(), key0, seed);
    ASSERT_NE(scrambled, unit());
    // A new instance starts without a decoded picture, so equal output can't be left over from the
    // clear run.
    PuxCodecHandle* second = open4CC("264S");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(changeParams(second,
                           [](PuxCodecParam& p) {
                               p.key0 = key0;
                               p.key1 = key1;
                           }),
              PUX_OK);
    const HubDecoding descrambled = decodeThroughHub(second, h264KeyPrefix(seed, key0) + scrambled, streamPictureSize);
    EXPECT_EQ(descrambled.result, PUX_KEY_MATCH);
    EXPECT_EQ(descrambled.output, clear.output);
}

TEST_F(HubKeyedTest, PrefixLongerThanThePacketIsRefused) {
    Bytes prefix = h264KeyPrefix(0, 0);
    // Byte 5 is the prefix length; 200 reaches far beyond the 34 bytes of the packet. The second
    // packet announces 8 bytes and has 2.
    prefix[5] = 200;
    for (const Bytes& packet : {prefix + Bytes(20, 0), Bytes{0, 0, 0, 1, 0x1F, 8, 1, 2}}) {
        EXPECT_EQ(decodeThroughHub(handle, packet, streamPictureSize).result, PUX_BAD_EXTENDED_HEADER);
    }
    PuxCodecHandle* mpeg4 = open4CC("MP4S");
    ASSERT_NE(mpeg4, nullptr);
    // The MPEG-4 prefix has no length byte; its seed and key need 8 bytes and the packet has 3.
    EXPECT_EQ(decodeThroughHub(mpeg4, Bytes{1, 2, 3}, streamPictureSize).result, PUX_BAD_EXTENDED_HEADER);
}
