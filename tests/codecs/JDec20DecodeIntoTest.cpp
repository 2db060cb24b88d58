// JDec20's DecodeFrameInto: the picture DecodeFrame gives, written into the caller's buffer at the caller's
// row stride; a buffer that cannot hold it is refused untouched; rows a damaged picture misses are black.
#include <gtest/gtest.h>

#include <cstring>

#include "JpegFixtures.h"
#include "PluginInstance.h"

using namespace QuorTest;

namespace {

// Differs from both bytes of a black pixel (00 80), so blanked rows cannot pass for unwritten
// ones.
constexpr uint8_t kUntouched = 0xAA;
const uint8_t kGrid[1] = {0x09};  // top-left and bottom-right cells of a 2 x 2 grid

JpegRecipe progressive(JpegRecipe r) {
    r.progressive = true;
    return r;
}

// The name also ends up in the GoogleTest test name, so it must be unique and made of letters,
// digits or underscores.
struct IntoCase {
    const char* name;
    JpegRecipe recipe;
    uint8_t flags;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of IntoCase; without
// it a failure prints the raw bytes of the struct.
void PrintTo(const IntoCase& testCase, std::ostream* out) { *out << testCase.name; }

const IntoCase kIntoCases[] = {
    {"Baseline420", picture(640, 480, 2, 2), 0},
    {"OddSize422", picture(201, 41, 2, 1), 0},
    {"Progressive", progressive(picture(96, 64, 2, 2)), 0},
    {"BottomUp", picture(203, 141, 2, 2), DECODE_BOTTOM_UP},
    {"EighthSize", picture(203, 141, 2, 2), DECODE_EIGHTH_SIZE},
    {"RectangleMask", picture(64, 32, 2, 2), DECODE_MASK_RECT},
    {"GridMask", picture(64, 32, 2, 2), DECODE_MASK_GRID},
};

// The frame record a caller passes: the case's flags, and the masks they name.
DecoderFrameInfo request(uint8_t flags) {
    DecoderFrameInfo info{};
    info.fullDecode = 1;
    info.flags = flags;
    if (flags & DECODE_MASK_RECT) {
        // Covers columns 11 to 19 and rows 6 to 10. The odd start and width make the edges cut
        // through YUY2 pixel pairs.
        info.maskWidth = 9;
        info.maskHeight = 5;
        info.mask.rect.maskX = 11;
        info.mask.rect.maskY = 6;
    }
    if (flags & DECODE_MASK_GRID) {
        // Width and height are inputs here, the grid's cell counts, and the decoder overwrites
        // them with the picture size. Each decode therefore needs a fresh request().
        info.width = 2;
        info.height = 2;
        info.mask.gridBitmap = kGrid;
    }
    return info;
}

// A picture's rows out of a buffer whose rows are `stride` bytes apart.
Bytes rowsOf(const Bytes& buffer, int width, int height, size_t stride) {
    // The buffer must hold (height - 1) * stride + width * 2 bytes; nothing is read after the last
    // row's pixels.
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        const auto start = buffer.begin() + static_cast<std::ptrdiff_t>(y * stride);
        rows.insert(rows.end(), start, start + width * 2);
    }
    return rows;
}

class JDec20Into : public testing::TestWithParam<IntoCase> {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the bodies use the plug-in
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(plugin.loaded()) << plugin.loadError(); }

    PluginInstance plugin;
};

} // namespace

// Packed rows and rows with room between them; the room is never written.
TEST_P(JDec20Into, GivesTheSamePictureAsDecodeFrameByteForByte) {
    const Bytes jpeg = encodeJpeg(GetParam().recipe);
    DecoderFrameInfo own = request(GetParam().flags);
    const uint8_t* expected = plugin.decode(jpeg, own);
    ASSERT_NE(expected, nullptr);
    // Copied because the pointer leads into the plug-in's own output buffer, which later pictures
    // reuse.
    const Bytes expectedPicture(expected, expected + static_cast<size_t>(own.width) * own.height * 2);
    // Padding 0 passes a stride of 0, which stands for packed rows. Padding 6 passes the real
    // stride, 1286 bytes for the 640-pixel picture.
    for (int32_t padding : {0, 6}) {
        const size_t stride = static_cast<size_t>(own.width) * 2 + padding;
        Bytes buffer(stride * own.height, kUntouched);
        DecoderFrameInfo into = request(GetParam().flags);
        ASSERT_EQ(plugin.decodeInto(jpeg, into, buffer.data(), static_cast<uint32_t>(buffer.size()),
                                    padding == 0 ? 0 : static_cast<int32_t>(stride)),
                  DECODER_STATUS_OK);
        EXPECT_EQ(into.status, own.status);
        EXPECT_EQ(into.width, own.width);
        EXPECT_EQ(into.height, own.height);
        EXPECT_EQ(rowsOf(buffer, own.width, own.height, stride), expectedPicture) << "padding " << padding;
        for (int y = 0; y < own.height && padding > 0; ++y)
            for (size_t x = own.width * 2; x < stride; ++x)
                ASSERT_EQ(buffer[y * stride + x], kUntouched) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, JDec20Into, testing::ValuesIn(kIntoCases),
                         [](const testing::TestParamInfo<IntoCase>& info) { return info.param.name; });

TEST(JDec20IntoBuffer, TooSmallBuffersAreRefusedUntouchedWithThePictureSize) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.loadError();
    const Bytes jpeg = encodeJpeg(picture(64, 48, 2, 2));
    const uint32_t exact = 64 * 48 * 2;
    // A row is 128 bytes and the packed picture 6144. With a stride of 140 the smallest sufficient
    // capacity is 47 * 140 + 128 = 6708, so 6707 is one byte short.
    struct {
        const char* name;
        uint32_t capacity;
        int32_t stride;
        bool noBuffer;
    } const cases[] = {
        {"one byte short", exact - 1, 0, false},
        {"stride below a row", exact, 64 * 2 - 2, false},
        {"negative stride", exact, -128, false},
        {"wide stride, last row short", 47 * 140 + 127, 140, false},
        {"no buffer", exact, 0, true},
    };
    for (const auto& c : cases) {
        Bytes buffer(exact + 64, kUntouched);
        DecoderFrameInfo info{};
        EXPECT_EQ(plugin.decodeInto(jpeg, info, c.noBuffer ? nullptr : buffer.data(), c.capacity, c.stride),
                  DECODER_STATUS_BUFFER_TOO_SMALL)
            << c.name;
        EXPECT_EQ(info.status, DECODER_STATUS_BUFFER_TOO_SMALL) << c.name;
        // The size is filled in even on refusal, so a caller can allocate a fitting buffer and
        // call again.
        EXPECT_EQ(info.width, 64) << c.name;
        EXPECT_EQ(info.height, 48) << c.name;
        EXPECT_EQ(buffer, Bytes(exact + 64, kUntouched)) << c.name;
    }
    // The last row needs only its own bytes, not a whole stride.
    Bytes buffer(47 * 140 + 128, kUntouched);
    DecoderFrameInfo info{};
    // 6708 bytes at the stride of 140, one more than the capacity refused above.
    EXPECT_EQ(plugin.decodeInto(jpeg, info, buffer.data(), static_cast<uint32_t>(buffer.size()), 140),
              DECODER_STATUS_OK);
}

TEST(JDec20IntoBuffer, DamagedPicturesKeepTheirRowsAndBlankTheRestUnreadablesWriteNothing) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.loadError();
    const Bytes jpeg = encodeJpeg(picture(320, 240, 2, 2));
    // Skips the marker (2 bytes) and the scan header of a three-component picture (2 + 1 + 3 * 2 +
    // 3 = 12 bytes), to land on the entropy data.
    const size_t scanStart = findMarker(jpeg, 0xDA) + 14;
    Bytes corrupt = jpeg;
    // Starting half way leaves the first rows decodable, and the loop bound spares the last two
    // bytes, the end marker. FF 00 is how JPEG writes a data byte FF, so the decoder reads ones
    // and no marker.
    for (size_t i = scanStart + (jpeg.size() - scanStart) / 2; i + 3 < jpeg.size(); i += 2) {
        corrupt[i] = 0xFF;
        corrupt[i + 1] = 0x00;
    }
    const size_t pitch = 320 * 2;
    for (uint8_t flags : {uint8_t{0}, uint8_t{DECODE_BOTTOM_UP}}) {
        DecoderFrameInfo own = request(flags);
        const uint8_t* partial = plugin.decode(corrupt, own);
        ASSERT_NE(partial, nullptr);
        ASSERT_EQ(own.status, -227);
        const Bytes expected(partial, partial + pitch * 240);
        Bytes buffer(pitch * 240, kUntouched);
        DecoderFrameInfo into = request(flags);
        // The return value and the record say different things: OK means the buffer was filled,
        // while into.status carries the damage error.
        ASSERT_EQ(plugin.decodeInto(corrupt, into, buffer.data(), static_cast<uint32_t>(buffer.size()), 0),
                  DECODER_STATUS_OK);
        EXPECT_EQ(into.status, -227);
        int blackRows = 0;
        for (int y = 0; y < 240; ++y) {
            const Bytes row(buffer.begin() + y * pitch, buffer.begin() + (y + 1) * pitch);
            // Black in YUY2 is luma 00 with chroma 80 in every pixel.
            bool black = true;
            for (size_t i = 0; i < pitch; i += 2)
                black = black && row[i] == 0x00 && row[i + 1] == 0x80;
            if (black) {
                ++blackRows;
            } else {
                // Only rows that are not black are compared. DecodeFrame's buffer can hold
                // something else in the missing rows, such as the zeros of a fresh buffer, and 00
                // 00 is not black.
                EXPECT_EQ(0, std::memcmp(row.data(), expected.data() + y * pitch, pitch)) << "row " << y;
            }
        }
        // Together the two bounds prove that the damage hit part of the picture; with all rows
        // black the comparison above would never run.
        EXPECT_GT(blackRows, 0) << "flags " << int(flags);
        EXPECT_LT(blackRows, 240) << "flags " << int(flags);
    }
    // Dropping the first two bytes removes the SOI marker. The buffer is large enough, so the
    // refusal comes from the data alone and has to leave every byte as it was.
    const Bytes noStart(jpeg.begin() + 2, jpeg.end());
    Bytes buffer(pitch * 240, kUntouched);
    DecoderFrameInfo info{};
    EXPECT_EQ(plugin.decodeInto(noStart, info, buffer.data(), static_cast<uint32_t>(buffer.size()), 0),
              DECODER_STATUS_NO_PICTURE);
    EXPECT_EQ(info.status, -217);
    EXPECT_EQ(buffer, Bytes(pitch * 240, kUntouched));
}
