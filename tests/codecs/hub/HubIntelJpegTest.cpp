/*
 * Checks the hub's Intel JPEG codec in both directions against libjpeg. The codec is opened under
 * a name made from the library's version text, so intelJpegName comes before any opening. Pictures
 * are encoded by encodeJpeg, decoded through the hub and by decodeWithLibjpeg, and compared byte
 * by byte with a small tolerance. Buffers filled with a known byte show which parts the decoder
 * left alone.
 */
#include "CapturedProgram.h"
#include "HubEncoding.h"
#include "HubFixture.h"
#include "ijl15.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>

using namespace hubtest;

namespace {

constexpr int width = 640;
constexpr int height = 480;

// libjpeg's own decoding of a JPEG: YCbCr with each chroma sample repeated (no smoothing), packed to YUY2
// from the chroma under each pair's first pixel; RGB pixels in BGR order when `bgr`.
Bytes decodeWithLibjpeg(const Bytes& jpeg, bool bgr) {
    // The standard error handler ends the whole process on a fatal error, so a broken JPEG stops
    // the test program instead of returning an empty picture.
    jpeg_decompress_struct decompress;
    jpeg_error_mgr errors;
    // The error handler has to be in place before the decompressor is created, since creation can
    // already report errors through it.
    decompress.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompress);
    jpeg_mem_src(&decompress, jpeg.data(), jpeg.size());
    jpeg_read_header(&decompress, TRUE);
    // Reading the header resets the output settings to defaults, so they are chosen after it and
    // before decompression starts.
    decompress.out_color_space = bgr ? JCS_EXT_BGR : JCS_YCbCr;
    // Without smoothing, both pixels of a pair carry the stored chroma sample itself, so it can be
    // taken from the first pixel alone.
    decompress.do_fancy_upsampling = bgr ? TRUE : FALSE;
    jpeg_start_decompress(&decompress);
    const size_t w = decompress.output_width;
    Bytes line(w * 3);
    Bytes picture;
    while (decompress.output_scanline < decompress.output_height) {
        JSAMPROW row = line.data();
        jpeg_read_scanlines(&decompress, &row, 1);
        if (bgr) {
            // Rows are joined without pad bytes; a caller with padded lines has to strip them
            // before comparing.
            picture.insert(picture.end(), line.begin(), line.end());
            continue;
        }
        for (size_t x = 0; x < w; x += 2) {
            // In an odd width the last pixel has no partner, so its own luma fills the second
            // place.
            const uint8_t secondLuma = x + 1 < w ? line[3 * (x + 1)] : line[3 * x];
            // Pixels (10, 20, 30) and (11, 20, 30) in Y, Cb, Cr order become the four bytes 10,
            // 20, 11, 30.
            picture.insert(picture.end(), {line[3 * x], line[3 * x + 1], secondLuma, line[3 * x + 2]});
        }
    }
    jpeg_finish_decompress(&decompress);
    jpeg_destroy_decompress(&decompress);
    return picture;
}

int largestDifference(const Bytes& a, const Bytes& b) {
    // Pictures of different sizes start at 256, more than two bytes can differ, so they fail
    // whatever the tolerance. Two empty pictures give 0.
    int largest = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return largest;
}

void setJpeg(PuxCodecParam& p, uint32_t format, int w, int h, int quality) {
    p.pixelFormat = format;
    p.width = w;
    p.height = h;
    p.quality = quality;
}

// Null stands for both failures, an unknown name and refused parameters, so callers need a single
// check before using the handle.
PuxCodecHandle* openIntelJpeg(const char* name, uint32_t mode, uint32_t format, int w, int h,
                              int quality = 90) {
    PuxCodecHandle* handle = PUX_AcquireCodec(name, mode);
    if (handle != nullptr &&
        changeParams(handle, [&](PuxCodecParam& p) { setJpeg(p, format, w, h, quality); }) != PUX_OK) {
        return nullptr;
    }
    return handle;
}

// Empty when the version function can't be found. The version text is part of the name, so writing
// the name out in the tests would tie them to one library version.
std::string intelJpegName() {
    auto version = standInCall<decltype(&ijlGetLibVersion)>("ijl15.so", "ijlGetLibVersion");
    return version != nullptr ? std::string("Intel JPEG ") + version()->version : std::string();
}

struct JpegEncoding {
    int result;
    Bytes jpeg;
    int32_t keyFrame;
};

// The size goes in as the length of the buffer and comes back as the length of the JPEG. Twice the
// picture's size leaves room for a JPEG larger than its picture.
JpegEncoding encodeJpeg(PuxCodecHandle* encoder, const Bytes& picture) {
    Bytes output(picture.size() * 2);
    int32_t size = int32_t(output.size());
    int32_t keyFrame = 0;
    const int result = PUX_EncodeFrame(encoder, picture.data(), output.data(), &size, &keyFrame);
    // A failed call gives an empty JPEG, so leftover buffer bytes can't be taken for output.
    output.resize(result == PUX_OK ? size_t(size) : 0);
    return {result, output, keyFrame};
}

} // namespace

TEST_F(HubTest, IntelJpegWritesAYuy2PictureAs422Jpeg) {
    const std::string name = intelJpegName();
    ASSERT_FALSE(name.empty());
    PuxCodecHandle* encoder = openIntelJpeg(name.c_str(), PUX_MODE_ENCODER, fourCC("YUY2"), width, height);
    ASSERT_NE(encoder, nullptr);
    const PuxCodecParam param = paramsOf(encoder);
    EXPECT_EQ(param.pixelFormat, fourCC("YUY2"));
    EXPECT_EQ(param.width, width);
    EXPECT_EQ(param.height, height);
    // Unlike the H.264 encoder, this check is made before any picture is encoded, so it shows the
    // value as it was set.
    EXPECT_EQ(param.quality, 90);
    EXPECT_EQ(PUX_GetFourCC(encoder), fourCC("MJPG"));

    const JpegEncoding encoding = encodeJpeg(encoder, testsrcPictures(width, height, 1, "yuyv422"));
    ASSERT_EQ(encoding.result, PUX_OK);
    // The call went in with 0: each JPEG stands alone, so it is reported as a key frame without
    // being asked for.
    EXPECT_EQ(encoding.keyFrame, 1);
    testsupport::ScratchFolder folder;
    const std::string path = folder.write("picture.jpg", encoding.jpeg);
    const std::optional<ProbedStream> probed = probeStream(path, "mjpeg");
    ASSERT_TRUE(probed.has_value());
    EXPECT_EQ(probed->codec, "mjpeg");
    EXPECT_EQ(probed->width, width);
    EXPECT_EQ(probed->height, height);
    // YUY2 shares one chroma pair between two neighbouring pixels, and the JPEG keeps that layout
    // in full-range 4:2:2.
    EXPECT_EQ(probePixelFormat(path), "yuvj422p");
    const std::optional<Bytes> pnm = testsupport::CapturedProgram::run({"djpeg", "-pnm", path});
    ASSERT_TRUE(pnm.has_value());
    // The header is exactly 15 bytes: 3 for the type, 8 for the size line and 4 for the largest
    // value.
    EXPECT_EQ(std::string(pnm->begin(), pnm->begin() + 15), "P6\n640 480\n255\n");

    int32_t size = int32_t(encoding.jpeg.size());
    int32_t keyFrame = 0;
    Bytes output(encoding.jpeg.size());
    // The extended call is refused on the same handle that has just encoded a picture, so the
    // cause is the call and not the state.
    EXPECT_EQ(PUX_EncodeFrameEx(encoder, encoding.jpeg.data(), output.data(), 0, &size, &keyFrame),
              PUX_UNSUPPORTED);
}

TEST_F(HubTest, IntelJpegReadsJpegsIntoYuy2AsLibjpegDoes) {
    PuxCodecHandle* encoder =
        openIntelJpeg(intelJpegName().c_str(), PUX_MODE_ENCODER, fourCC("YUY2"), width, height);
    ASSERT_NE(encoder, nullptr);
    const Bytes ownJpeg = encodeJpeg(encoder, testsrcPictures(width, height, 1, "yuyv422")).jpeg;
    PuxCodecHandle* decoder =
        openIntelJpeg(intelJpegName().c_str(), PUX_MODE_DECODER, fourCC("YUY2"), width, height);
    ASSERT_NE(decoder, nullptr);
    // One JPEG comes from the codec itself and one from elsewhere, so an error that encoder and
    // decoder share can't cancel itself out.
    for (const Bytes& jpeg : {ownJpeg, encodeJpegPicture(width, height)}) {
        ASSERT_FALSE(jpeg.empty());
        Bytes input = jpeg;
        Bytes output(size_t(width) * height * 2, untouched);
        int32_t length = int32_t(input.size());
        ASSERT_EQ(PUX_DecodeFrame(decoder, output.data(), input.data(), &length, nullptr), PUX_OK);
        // The length goes in as the JPEG's size and comes back as the picture's: 640 * 480 * 2 =
        // 614400.
        EXPECT_EQ(length, 614400);
        // Two decoders may round the inverse transform and colours differently, so a difference of
        // 2 is allowed.
        EXPECT_LE(largestDifference(output, decodeWithLibjpeg(jpeg, false)), 2);
    }

    // The picture buffer is sized from the size set, so a JPEG of another size leaves it alone.
    Bytes smaller = encodeJpegPicture(320, 240);
    Bytes output(size_t(width) * height * 2, untouched);
    int32_t length = int32_t(smaller.size());
    EXPECT_EQ(PUX_DecodeFrame(decoder, output.data(), smaller.data(), &length, nullptr), PUX_FAILURE);
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](uint8_t b) { return b == untouched; }));
}

TEST_F(HubTest, IntelJpegBgrLinesCarryPadBytesToFourByteMultiples) {
    constexpr int oddWidth = 641;
    constexpr int rows = 48;
    // Three bytes for each of 641 pixels make 1923, and one pad byte brings the line to 1924 = 4 *
    // 481.
    constexpr size_t line = 3 * oddWidth + 1;
    const std::string name = intelJpegName();
    const Bytes packed = testsrcPictures(oddWidth, rows, 1, "bgr24");
    ASSERT_EQ(packed.size(), size_t(3 * oddWidth * rows));
    Bytes padded(line * rows, 0);
    for (int row = 0; row < rows; ++row) {
        // Packed rows start every 1923 bytes and padded rows every 1924, so row 2 moves from
        // offset 3846 to 3848.
        std::copy_n(packed.begin() + long(row) * 3 * oddWidth, 3 * oddWidth,
                    padded.begin() + long(row * line));
    }
    PuxCodecHandle* encoder = openIntelJpeg(name.c_str(), PUX_MODE_ENCODER, fourCC("RGB3"), oddWidth, rows);
    ASSERT_NE(encoder, nullptr);
    const JpegEncoding encoding = encodeJpeg(encoder, padded);
    ASSERT_EQ(encoding.result, PUX_OK);

    PuxCodecHandle* decoder = openIntelJpeg(name.c_str(), PUX_MODE_DECODER, fourCC("RGB3"), oddWidth, rows);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(paramsOf(decoder).pixelFormat, fourCC("RGB3"));
    Bytes input = encoding.jpeg;
    Bytes output(line * rows, untouched);
    int32_t length = int32_t(input.size());
    ASSERT_EQ(PUX_DecodeFrame(decoder, output.data(), input.data(), &length, nullptr), PUX_OK);
    // The returned length counts the pad bytes: 1924 * 48 = 92352.
    EXPECT_EQ(size_t(length), line * rows);
    const Bytes reference = decodeWithLibjpeg(encoding.jpeg, true);
    Bytes pixels;
    for (int row = 0; row < rows; ++row) {
        // The decoder steps over the pad byte without writing it, so the fill survives at the end
        // of each row.
        EXPECT_EQ(output[row * line + line - 1], untouched) << "pad byte of row " << row;
        // Leaves the pad byte out, since libjpeg's rows are packed.
        pixels.insert(pixels.end(), output.begin() + long(row * line),
                      output.begin() + long(row * line + line - 1));
    }
    EXPECT_LE(largestDifference(pixels, reference), 2);
}
