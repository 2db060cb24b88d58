// Extended headers in front of H.264 packets on a handle opened with "264U".
#include "HubFixture.h"

using namespace hubtest;

namespace {

// Two black YUY2 pixels in the order Y, U, Y, V: luma 0 and both chroma samples at the neutral
// 0x80.
constexpr uint8_t blackPair[] = {0x00, 0x80, 0x00, 0x80};

class HubExtendedHeaderTest : public HubTest {
protected:
    // The stream is encoded once for the whole suite, since each encoding starts an external
    // program. The tests only read it.
    static void SetUpTestSuite() { stream = encodeH264Stream(1); }
    static void TearDownTestSuite() { stream.reset(); }

    void SetUp() override {
        // The hub has to be initialised before open4CC can acquire a handle. Each test gets a new
        // handle, so unlock bytes and stored bitmaps do not carry over.
        HubTest::SetUp();
        ASSERT_EQ(stream->error(), "");
        ASSERT_EQ(plugin.error(), "");
        handle = open4CC("264U");
        ASSERT_NE(handle, nullptr);
    }

    static const Bytes& unit() { return stream->accessUnits().front(); }

    HubDecoding decode(const ExtendedHeader& header) {
        return decodeThroughHub(handle, header.bytes() + unit(), streamPictureSize);
    }

    // The plug-in's own picture of the access unit with the frame record's requests.
    Bytes pluginPicture(uint8_t flags = 0, const uint8_t* gridBitmap = nullptr, int columns = 0, int rows = 0) {
        // For a masked picture the width and height fields carry the grid's columns and rows into
        // the call. After decoding, decodeWithPlugin reads the picture size from the same fields.
        DecoderFrameInfo info{};
        info.fullDecode = 1;
        info.flags = flags;
        info.width = columns;
        info.height = rows;
        info.mask.gridBitmap = gridBitmap;
        return decodeWithPlugin(plugin, unit(), info);
    }

    // The bytes belong to the handle's parameters and stay in force for later packets until they
    // are changed again.
    void unlock(uint8_t a, uint8_t b) {
        ASSERT_EQ(changeParams(handle,
                               [&](PuxCodecParam& p) {
                                   p.unlockA = a;
                                   p.unlockB = b;
                               }),
                  PUX_OK);
    }

    static std::unique_ptr<EncodedTestStream> stream;
    DecoderPluginModule plugin{"HDec10.so"};
    PuxCodecHandle* handle = nullptr;
};

std::unique_ptr<EncodedTestStream> HubExtendedHeaderTest::stream;

bool isBlack(const Bytes& picture, int x, int y) {
    // Rounds x down to its pixel pair, because two pixels share their chroma: x 40 and x 41 in row
    // 20 both give byte 7120.
    const size_t pair = (size_t(y) * streamWidth + x) / 2 * 4;
    return std::equal(std::begin(blackPair), std::end(blackPair), picture.begin() + pair);
}

} // namespace

// Lengths 0 and 10000 are out of range; a length within range but beyond the packet would make the hub read
// past the data (AddressSanitizer watches), as would a bitmap that does not fit behind the header.
TEST_F(HubExtendedHeaderTest, LengthsOutsideTheRangeOrThePacketAreRefused) {
    struct Case {
        const char* what;
        Bytes packet;
    };
    Bytes tooLong = ExtendedHeader{.length = 28, .version = 1}.bytes();
    // Only the lowest byte of the length word changes, from 28 to 64, so the header itself stays
    // well formed while the packet ends after 31 bytes.
    tooLong[0] = 0x40; // 64 bytes announced, 28 + 3 there
    // The grid of 200 x 200 cells needs 40000 bits, or 5000 bytes, and only 100 follow the header.
    const std::vector<Case> cases{
        {"length 0", Bytes{0, 0, 0, 0, 1} + unit()},
        {"length 10000", ExtendedHeader{.length = 10000}.bytes() + unit()},
        {"length beyond the packet", tooLong + Bytes{0, 0, 1}},
        {"no length word", Bytes{8, 0}},
        {"bitmap beyond the packet",
         ExtendedHeader{.version = 3, .maskX = 1, .gridColumns = 200, .gridRows = 200}.bytes() + Bytes(100, 0xFF)},
    };
    for (const Case& test : cases) {
        const HubDecoding hub = decodeThroughHub(handle, test.packet, streamPictureSize);
        EXPECT_EQ(hub.result, PUX_BAD_EXTENDED_HEADER) << test.what;
        // A refused packet must leave no trace in the output buffer.
        EXPECT_EQ(hub.output, Bytes(streamPictureSize, untouched)) << test.what;
    }
    EXPECT_EQ(decode(ExtendedHeader{.length = 9999}).result, PUX_OK) << "the longest header is taken";
}

TEST_F(HubExtendedHeaderTest, VersionZeroAndOneTheRectangle) {
    const Bytes clear = pluginPicture();
    ASSERT_EQ(clear.size(), streamPictureSize);
    EXPECT_EQ(decode(ExtendedHeader{.length = 8}).output, clear);

    const HubDecoding masked =
        decode(ExtendedHeader{.version = 1, .maskWidth = 32, .maskHeight = 16, .maskX = 40, .maskY = 20});
    ASSERT_EQ(masked.result, PUX_OK);
    for (int y = 0; y < streamHeight; ++y) {
        for (int x = 0; x < streamWidth; x += 2) {
            // The rectangle includes its start and excludes its end: columns 40 to 71 and rows 20
            // to 35. Its edges are even, so no pixel pair is half masked and stepping x by 2
            // covers the picture.
            const bool inside = x >= 40 && x < 72 && y >= 20 && y < 36;
            const size_t pair = (size_t(y) * streamWidth + x) * 2;
            if (inside) {
                ASSERT_TRUE(isBlack(masked.output, x, y)) << x << "," << y;
            } else {
                ASSERT_TRUE(std::equal(clear.begin() + pair, clear.begin() + pair + 4, masked.output.begin() + pair))
                    << x << "," << y;
            }
        }
    }
}

TEST_F(HubExtendedHeaderTest, UnlockBytesLiftTheMaskOfVersionTwo) {
    const Bytes clear = pluginPicture();
    const ExtendedHeader header{.version = 2, .maskWidth = 16, .maskHeight = 8, .maskX = 0, .maskY = 0, .maskCode = 0x5A};
    EXPECT_TRUE(isBlack(decode(header).output, 0, 0)) << "locked";
    unlock(0x0F, 0x55);
    EXPECT_EQ(decode(header).output, clear) << "0x0F ^ 0x55 is the mask code";
    // 0x0F ^ 0x54 is 0x5B, one bit away from the mask code 0x5A, and the mask must come back on a
    // handle that was unlocked before.
    unlock(0x0F, 0x54);
    EXPECT_TRUE(isBlack(decode(header).output, 0, 0)) << "wrong unlock bytes";

    // 0 ^ 0 equals the mask code 0, so the comparison alone would lift the mask. Unlock bytes that
    // are both 0 are an exception and leave it on.
    ExtendedHeader zeroCode = header;
    zeroCode.maskCode = 0;
    unlock(0, 0);
    EXPECT_TRUE(isBlack(decode(zeroCode).output, 0, 0)) << "both unlock bytes 0 never unlock";
}

TEST_F(HubExtendedHeaderTest, GridsBlankTheCellsThePluginBlanks) {
    const Bytes clear = pluginPicture();
    const ExtendedHeader fourByFour{.version = 3, .maskX = 1, .gridColumns = 4, .gridRows = 4, .bitmap = {0xFF, 0xFF}};
    EXPECT_EQ(decode(fourByFour).output, clear) << "a 4 x 4 grid blanks nothing";

    // Nine cells need nine bits, so the bitmap runs into a second byte.
    const Bytes bitmap{0b10100101, 0b1};
    const ExtendedHeader threeByThree{.version = 3, .maskX = 1, .gridColumns = 3, .gridRows = 3, .bitmap = bitmap};
    const Bytes expected = pluginPicture(DECODE_MASK_GRID, bitmap.data(), 3, 3);
    // Without a visible difference the comparisons below would also pass for a hub that ignores
    // the grid.
    ASSERT_NE(expected, clear);
    EXPECT_EQ(decode(threeByThree).output, expected);

    // This relies on the packet decoded just before, whose bitmap the handle has kept. maskX is 1
    // when a bitmap follows the header and 0 when none does.
    ExtendedHeader noBitmap = threeByThree;
    noBitmap.maskX = 0;
    noBitmap.bitmap.clear();
    EXPECT_EQ(decode(noBitmap).output, expected) << "a packet without a bitmap keeps the previous one";

    unlock(1, 1);
    EXPECT_EQ(decode(noBitmap).output, clear) << "unlock bytes 1 ^ 1 match mask code 0";
}

TEST_F(HubExtendedHeaderTest, ChecksumGivesTheCheckValueWithSideDataOn) {
    // The parameter takes an address, so the byte must live as long as the handle uses it. A
    // static lasts past the end of the test body, until TearDown closes the hub.
    static const uint8_t sideDataOn = 1;
    ASSERT_EQ(changeParams(handle, [](PuxCodecParam& p) { p.sideData = &sideDataOn; }), PUX_OK);
    // Header of version 4 with a bitmap of a 4 x 4 grid (which blanks nothing) and the payload's checksum.
    ExtendedHeader header{.version = 4, .maskX = 1, .gridColumns = 4, .gridRows = 4, .bitmap = {0, 0}};
    struct Case {
        const char* what;
        Bytes payload;
        uint32_t stored;
        uint8_t checkValue;
    };
    // As little-endian 32-bit words the payload is 1 and 3, and 1 ^ 3 = 2 is the stored value that
    // matches and gives 100. For the stored value 0x47 the low six bits are 7, so the check value
    // is 99 - 7 = 92. An incomplete word at the end is left out.
    const std::vector<Case> cases{
        {"matching", Bytes{1, 0, 0, 0, 3, 0, 0, 0}, 2, 100},
        {"a trailing byte does not count", Bytes{1, 0, 0, 0, 3, 0, 0, 0, 0xFF}, 2, 100},
        {"not matching", Bytes{1, 0, 0, 0, 3, 0, 0, 0}, 0x47, uint8_t(99 - (0x47 & 63))},
    };
    for (const Case& test : cases) {
        header.checksum = test.stored;
        // The payload is no H.264 data, so the decoding result is ignored and only the check value
        // is read.
        decodeThroughHub(handle, header.bytes() + test.payload, streamPictureSize);
        EXPECT_EQ(paramsOf(handle).checkValue, test.checkValue) << test.what;
    }
    header.checksum = 0;
    EXPECT_EQ(decode(header).result, PUX_OK);
}

TEST_F(HubExtendedHeaderTest, FlagBitZeroOfVersionFourWeavesTheFields) {
    const Bytes woven = pluginPicture(DECODE_FIELD_WEAVE);
    // The woven picture must differ from the plain one, or the checks below could not tell whether
    // the flag was obeyed.
    ASSERT_NE(woven, pluginPicture());
    EXPECT_EQ(decode(ExtendedHeader{.version = 4, .flags = 1}).output, woven);
    EXPECT_EQ(decode(ExtendedHeader{.version = 3, .flags = 1}).output, pluginPicture()) << "version 3 has no flags";
}
