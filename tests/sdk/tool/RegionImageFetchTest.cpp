/*
 * Table-driven checks of two static readers of RegionImageFetch: one takes a width and height from
 * a picture's file name, the other from a JPEG frame header. Both are called directly on strings,
 * with no service or connection, and each failure message carries the name or the data size of its
 * case.
 */
#include <gtest/gtest.h>

#include <string>

#include "features/tool/RegionImageFetch.h"

namespace tooltest {
namespace {

using Quor::RegionImageFetch;

TEST(RegionImageFetchTest, VisualRangeComesFromTheNumbersOfTheName) {
    // For a name with one number the reader returns false but has already stored the width, hence
    // 640 beside an untouched -1.
    struct Case {
        const char* name;
        bool read;
        int32_t width;
        int32_t height;
    } cases[] = {
        {"/x/roi-640-480.jpg", true, 640, 480},
        {"/Download/Quor/image/ipcam/roi/cam7-1920-1080.jpg", true, 1920, 1080},
        {"roi-640.jpg", false, 640, -1},
        {"roi.jpg", false, -1, -1},
        {"", false, -1, -1},
    };
    for (const Case& test : cases) {
        int32_t width = -1;
        int32_t height = -1;
        EXPECT_EQ(test.read, RegionImageFetch::readVisualRange(test.name, width, height)) << test.name;
        EXPECT_EQ(test.width, width) << test.name;
        EXPECT_EQ(test.height, height) << test.name;
    }
}

// A start of image, filler, then a baseline frame header of 0x0120 x 0x00F0 (288 x 240) cut to `kept` bytes.
std::string jpegHead(size_t kept) {
    // The explicit length keeps the zero bytes, at which a plain literal would end. The filler
    // segment's length of 4 counts its own two bytes and two more.
    std::string data("\xFF\xD8\xFF\xE0\x00\x04\x00\x00", 8);
    const std::string frame("\xFF\xC0\x00\x11\x08\x00\xF0\x01\x20\x03", 10);
    return data + frame.substr(0, kept);
}

TEST(RegionImageFetchTest, FrameSizeIsReadOnlyWithinTheData) {
    struct Case {
        // The width's low byte is the ninth of the frame header, so 9 kept bytes are just enough
        // and the component count after it is not needed.
        std::string data;
        bool read;
    } cases[] = {
        {jpegHead(10), true},
        {jpegHead(9), true},
        // The width's second byte lies beyond the data.
        {jpegHead(8), false},
        {jpegHead(2), false},
        {"\xFF\xD8", false},
        {std::string("\x89PNG\xFF\xC0\x00\x11\x08\x00\xF0\x01\x20", 13), false},
        {"", false},
    };
    for (const Case& test : cases) {
        int32_t width = 0;
        int32_t height = 0;
        EXPECT_EQ(test.read, RegionImageFetch::readJpegSize(test.data, width, height)) << test.data.size();
        if (test.read) {
            EXPECT_EQ(288, width);
            EXPECT_EQ(240, height);
        }
    }
}

} // namespace
} // namespace tooltest
