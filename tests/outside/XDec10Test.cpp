/*
 * Loads the XDec10.so decoder plug-in at run time and compares the packed pictures it returns with
 * the samples libjpeg-turbo decodes from the same bytes. The input is made in memory: a synthetic
 * RGB picture is compressed to JPEG and then given the extra segments of an Mxpeg key frame or P
 * frame. The fixture creates one decoder per test, so consecutive frames in a test share its
 * state, and the P frame test depends on that. info_ also lives for the whole test, carrying flags
 * into a call and status and size out of it.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CapturedProgram.h"
#include "DecoderPlugin.h"

namespace {

// yuy2 holds two bytes per pixel with no padding between rows, so pixel (x, y) starts at (y *
// width + x) * 2.
struct Picture {
    int width;
    int height;
    std::vector<uint8_t> yuy2;
};

// A colourful picture with edges, so that chroma placement errors show.
std::vector<uint8_t> testPictureRgb(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = &rgb[(size_t(y) * width + x) * 3];
            // The ramps stop short of 255: at width 64 the last column gives 63 * 255 / 64 = 251.
            pixel[0] = uint8_t(x * 255 / width);
            pixel[1] = uint8_t(y * 255 / height);
            // A checkerboard of 8x8 squares: (8, 0) gives 1 % 2 and so 230, while (8, 8) gives 2 %
            // 2 and so 20. The hard edges in blue reveal a chroma sample that lands one position
            // off.
            pixel[2] = ((x / 8 + y / 8) % 2) ? 230 : 20;
        }
    }
    return rgb;
}

std::vector<uint8_t> compressJpeg(const std::vector<uint8_t>& rgb, int width, int height, int subsampling) {
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output itself, so it has to be
    // copied and then released with tjFree. The pitch of 0 means tightly packed rows, which is how
    // testPictureRgb lays them out.
    tjCompress2(compressor, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, subsampling, 90, 0);
    tjDestroy(compressor);
    std::vector<uint8_t> bytes(jpeg, jpeg + size);
    tjFree(jpeg);
    return bytes;
}

// A JPEG key frame as an Mxpeg camera sends it: the picture with an "MXF" application segment after SOI.
std::vector<uint8_t> mxpegKeyFrame(int width, int height, int subsampling) {
    std::vector<uint8_t> jpeg = compressJpeg(testPictureRgb(width, height), width, height, subsampling);
    // SOI, then marker 0xFFED with length 0x000A. The length counts its own two bytes and the
    // eight payload bytes from 'M' to the last zero, but not the marker.
    std::vector<uint8_t> frame{0xFF, 0xD8, 0xFF, 0xED, 0x00, 0x0A, 'M', 'X', 'F', 0, 0, 0, 0, 0};
    // Skips the JPEG's own two SOI bytes, because the header above already supplies one.
    frame.insert(frame.end(), jpeg.begin() + 2, jpeg.end());
    return frame;
}

// A 4:2:0 P frame of a width x height picture that codes only its top row of 16x16 macroblocks: the scan
// of a JPEG of that strip alone under a frame header of the whole height, after a comment segment "MXM"
// whose bitmap (macroblocks in raster order, most significant bit first) marks the first row.
std::vector<uint8_t> mxpegTopRowFrame(const std::vector<uint8_t>& stripJpeg, int width, int height) {
    // The division drops any remainder, so width and height must be multiples of 16. A 64x32
    // picture gives 4 columns and 2 rows.
    const int columns = width / 16;
    const int rows = height / 16;
    std::vector<uint8_t> bitmap(size_t(columns * rows + 7) / 8, 0);
    // For 4 columns this sets bits 0x80, 0x40, 0x20 and 0x10, so the single bitmap byte becomes
    // 0xF0: the upper row is marked, the lower one is not.
    for (int i = 0; i < columns; ++i)
        bitmap[size_t(i / 8)] |= uint8_t(0x80 >> (i % 8));
    // Two bytes for the length itself, then 12 for the four-byte tag, the two 16-bit counts and
    // four zero bytes, then the bitmap. The 64x32 case gives 2 + 12 + 1 = 15.
    const size_t length = 2 + 12 + bitmap.size();
    std::vector<uint8_t> frame{0xFF, 0xD8, 0xFF, 0xFE, uint8_t(length >> 8), uint8_t(length),
                               'M',  'X',  'M',  0};
    for (int count : {columns, rows}) {
        // The counts go in low byte first, unlike the segment length above, which is high byte
        // first as JPEG requires.
        frame.push_back(uint8_t(count));
        frame.push_back(uint8_t(count >> 8));
    }
    frame.insert(frame.end(), 4, 0);
    frame.insert(frame.end(), bitmap.begin(), bitmap.end());
    // Remembered so that the header search below starts in the strip's own segments, behind the
    // comment segment.
    const size_t strip = frame.size();
    frame.insert(frame.end(), stripJpeg.begin() + 2, stripJpeg.end());
    // Finds the baseline frame header 0xFFC0. Two length bytes and one precision byte follow the
    // marker, so the height sits at offsets 5 and 6, high byte first: 32 is written as 0x00 0x20.
    // The loop bound keeps these offsets inside the frame.
    for (size_t i = strip; i + 8 < frame.size(); ++i) {
        if (frame[i] == 0xFF && frame[i + 1] == 0xC0) {
            frame[i + 5] = uint8_t(height >> 8);
            frame[i + 6] = uint8_t(height);
            break;
        }
    }
    return frame;
}

// libjpeg-turbo's own samples of the same picture, packed the way the plug-in packs: luma as it is, each
// pixel pair with the chroma sample covering its left pixel.
Picture referenceYuy2(const std::vector<uint8_t>& frame) {
    tjhandle decompressor = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    tjDecompressHeader3(decompressor, frame.data(), frame.size(), &width, &height, &subsampling,
                        &colourspace);
    int planeCount = subsampling == TJSAMP_GRAY ? 1 : 3;
    std::vector<std::vector<uint8_t>> planes(planeCount);
    // Three entries even for a grey picture, where the two chroma pointers stay null and their
    // strides stay 0.
    std::vector<unsigned char*> planePointers(3, nullptr);
    std::vector<int> strides(3, 0);
    for (int p = 0; p < planeCount; ++p) {
        // For 70x38 in 4:2:0 the luma plane is 70x38 and each chroma plane 35x19. The strides
        // equal the plane widths, so the index arithmetic below needs no padding.
        strides[p] = tjPlaneWidth(p, width, subsampling);
        planes[p].resize(size_t(strides[p]) * tjPlaneHeight(p, height, subsampling));
        planePointers[p] = planes[p].data();
    }
    tjDecompressToYUVPlanes(decompressor, frame.data(), frame.size(), planePointers.data(), width,
                            strides.data(), height, 0);
    tjDestroy(decompressor);

    Picture picture{width, height, std::vector<uint8_t>(size_t(width) * height * 2)};
    // These shifts turn pixel positions into chroma positions for the four samplings used here:
    // 4:2:0 halves both directions, 4:2:2 only the horizontal one, 4:4:4 neither. For grey they
    // have no effect on the result.
    int shiftX = subsampling == TJSAMP_444 ? 0 : 1;
    int shiftY = subsampling == TJSAMP_420 ? 1 : 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* out = &picture.yuy2[(size_t(y) * width + x) * 2];
            out[0] = planes[0][size_t(y) * strides[0] + x];
            // Even pixels carry Cb and odd pixels Cr, which gives the byte order Y Cb Y Cr.
            int plane = (x & 1) ? 2 : 1;
            // Clearing the lowest bit of x makes both pixels of a pair use the left one's column.
            // In a 64-wide 4:2:0 picture, x = 5 and y = 3 give row 1, column 2, so index 1 * 32 +
            // 2 = 34 of the Cr plane.
            size_t chroma = size_t(y >> shiftY) * strides[plane] + ((x & ~1) >> shiftX);
            // 128 is the neutral chroma value, so a grey picture stays without colour.
            out[1] = planeCount == 3 ? planes[plane][chroma] : 128;
        }
    }
    return picture;
}

// Gives each test its own decoder. When an assertion in SetUp fails, the test body is skipped but
// TearDown still runs, so TearDown checks each handle before releasing it.
class XDec10Test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = testsupport::programFolder() + "/XDec10.so";
        // RTLD_NOW resolves the functions the plug-in needs at load time, so a missing one fails
        // here with a dlerror text and not in the middle of a decode.
        library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        initDecoder_ = reinterpret_cast<InitDecoderFunction>(dlsym(library_, "InitDecoder"));
        decodeFrame_ = reinterpret_cast<DecodeFrameFunction>(dlsym(library_, "DecodeFrame"));
        freeDecoder_ = reinterpret_cast<FreeDecoderFunction>(dlsym(library_, "FreeDecoder"));
        ASSERT_TRUE(initDecoder_ && decodeFrame_ && freeDecoder_);
        DecoderInitInfo initInfo{};
        initInfo.status = -1;
        initInfo.threadCount = 1;
        decoder_ = initDecoder_(&initInfo);
        ASSERT_NE(decoder_, nullptr);
        EXPECT_EQ(initInfo.status, DECODER_STATUS_OK);
    }
    void TearDown() override {
        // The decoder has to be freed before dlclose, since freeDecoder_ points into the library's
        // code.
        if (decoder_) {
            EXPECT_EQ(freeDecoder_(decoder_), 0);
        }
        if (library_)
            dlclose(library_);
    }

    // The length is passed by pointer, and the plug-in must leave it at the full frame size, for
    // broken frames too. The returned pointer refers to the plug-in's picture buffer, which a
    // later call may overwrite, so copy anything that must outlast the next decode.
    const uint8_t* decode(const std::vector<uint8_t>& frame) {
        int32_t length = static_cast<int32_t>(frame.size());
        const uint8_t* picture = decodeFrame_(decoder_, frame.data(), &length, &info_);
        EXPECT_EQ(length, static_cast<int32_t>(frame.size()));
        return picture;
    }

    void* library_ = nullptr;
    InitDecoderFunction initDecoder_ = nullptr;
    DecodeFrameFunction decodeFrame_ = nullptr;
    FreeDecoderFunction freeDecoder_ = nullptr;
    void* decoder_ = nullptr;
    DecoderFrameInfo info_{};
};

} // namespace

TEST_F(XDec10Test, KeyFramesDecodeToTheSamplesOfLibjpegTurbo) {
    struct Case {
        int width;
        int height;
        int subsampling;
    };
    // 70x38 is not a multiple of 16 in either direction. It takes 5 x 3 macroblocks, 80x48 pixels,
    // whose surplus columns and rows must not appear in the output.
    const Case cases[] = {{64, 48, TJSAMP_420},
                          {64, 48, TJSAMP_422},
                          {64, 48, TJSAMP_444},
                          {64, 48, TJSAMP_GRAY},
                          {70, 38, TJSAMP_420}};
    for (const Case& c : cases) {
        std::vector<uint8_t> frame = mxpegKeyFrame(c.width, c.height, c.subsampling);
        Picture reference = referenceYuy2(frame);
        info_.status = -1;
        const uint8_t* picture = decode(frame);
        ASSERT_NE(picture, nullptr) << c.width << "x" << c.height << " sampling " << c.subsampling;
        EXPECT_EQ(info_.status, DECODER_STATUS_OK);
        ASSERT_EQ(info_.width, c.width);
        ASSERT_EQ(info_.height, c.height);
        int worst = 0;
        // Takes the largest difference over all bytes, not an average, so a single wrong sample
        // fails the case. A difference of up to 2 leaves room for rounding in another inverse
        // transform.
        for (size_t i = 0; i < reference.yuy2.size(); ++i)
            worst = std::max(worst, std::abs(int(picture[i]) - int(reference.yuy2[i])));
        EXPECT_LE(worst, 2) << c.width << "x" << c.height << " sampling " << c.subsampling;
    }
}

TEST_F(XDec10Test, PictureBufferIsReusedAndBottomUpReversesTheRows) {
    std::vector<uint8_t> frame = mxpegKeyFrame(64, 48, TJSAMP_420);
    const uint8_t* first = decode(frame);
    ASSERT_NE(first, nullptr);
    // The copy is needed because the second decode writes into the buffer that first points to.
    std::vector<uint8_t> topDown(first, first + 64 * 48 * 2);

    info_.flags = DECODE_BOTTOM_UP;
    const uint8_t* second = decode(frame);
    EXPECT_EQ(second, first);
    // A row is 64 * 2 = 128 bytes. Row 0 of the second picture must equal top-down row 47, the
    // bytes from 6016 up to 6144.
    for (int row = 0; row < 48; ++row)
        ASSERT_EQ(
            std::vector<uint8_t>(second + row * 128, second + row * 128 + 128),
            std::vector<uint8_t>(topDown.begin() + (47 - row) * 128, topDown.begin() + (48 - row) * 128))
            << row;
}

TEST_F(XDec10Test, BrokenDataAndNullHandlesAreReported) {
    std::vector<uint8_t> garbage(300, 0x5A);
    EXPECT_EQ(decode(garbage), nullptr);
    EXPECT_EQ(info_.status, DECODER_STATUS_FAILURE);

    std::vector<uint8_t> frame = mxpegKeyFrame(64, 48, TJSAMP_420);
    // Twenty bytes cover SOI, the 12-byte "MXF" segment and six bytes of the segment after it, so
    // the data ends long before any scan.
    std::vector<uint8_t> cut(frame.begin(), frame.begin() + 20);
    EXPECT_EQ(decode(cut), nullptr);

    int32_t length = static_cast<int32_t>(frame.size());
    // Calls the function directly because decode() would pass the valid decoder_.
    EXPECT_EQ(decodeFrame_(nullptr, frame.data(), &length, &info_), nullptr);
    EXPECT_EQ(info_.status, DECODER_STATUS_NULL_HANDLE);
    EXPECT_EQ(freeDecoder_(nullptr), DECODER_STATUS_NULL_HANDLE);

    // The instance still decodes afterwards.
    EXPECT_NE(decode(frame), nullptr);
}

TEST_F(XDec10Test, PFrameReplacesItsMarkedMacroblocksAndKeepsTheRest) {
    constexpr int kWidth = 64, kHeight = 32, kStripRows = 16;
    const std::vector<uint8_t> key = mxpegKeyFrame(kWidth, kHeight, TJSAMP_420);
    std::vector<uint8_t> stripRgb = testPictureRgb(kWidth, kStripRows);
    // Inverting the strip makes its samples differ clearly from the key frame's top rows. Without
    // that, a decoder that ignored the P frame could pass.
    for (uint8_t& value : stripRgb)
        value = uint8_t(255 - value);
    const std::vector<uint8_t> strip = compressJpeg(stripRgb, kWidth, kStripRows, TJSAMP_420);
    // The key frame must go first, as it supplies the samples that the unmarked macroblocks keep.
    ASSERT_NE(decode(key), nullptr);

    const uint8_t* picture = decode(mxpegTopRowFrame(strip, kWidth, kHeight));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(info_.status, DECODER_STATUS_OK);
    ASSERT_EQ(info_.width, kWidth);
    ASSERT_EQ(info_.height, kHeight);
    const Picture keyReference = referenceYuy2(key);
    const Picture stripReference = referenceYuy2(strip);
    const size_t rowBytes = size_t(kWidth) * 2;
    int worstTop = 0, worstBottom = 0, topChange = 0;
    // The first 128 * 16 = 2048 bytes are the marked macroblock row. They are compared with the
    // strip decoded alone, whose own header still gives a height of 16.
    for (size_t i = 0; i < rowBytes * kStripRows; ++i) {
        worstTop = std::max(worstTop, std::abs(int(picture[i]) - int(stripReference.yuy2[i])));
        topChange = std::max(topChange, std::abs(int(stripReference.yuy2[i]) - int(keyReference.yuy2[i])));
    }
    for (size_t i = rowBytes * kStripRows; i < keyReference.yuy2.size(); ++i)
        worstBottom = std::max(worstBottom, std::abs(int(picture[i]) - int(keyReference.yuy2[i])));
    EXPECT_GT(topChange, 100)
        << "the strip must differ from the key frame's top for the check to mean anything";
    EXPECT_LE(worstTop, 2) << "marked macroblocks come from the P frame";
    EXPECT_LE(worstBottom, 2) << "unmarked macroblocks keep the key frame's samples";
}
