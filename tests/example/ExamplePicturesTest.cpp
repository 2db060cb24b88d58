// The SDK example's live preview against the recorder emulator: every picture it writes shows the camera
// of its file name and a frame number.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "BurntInNumbers.h"
#include "CapturedProgram.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"

namespace {

constexpr int kFramesPerSecond = 25;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> luma;
};

// An 8-bit RGB PNG's luma (BT.601, limited range, as a decoder's YUV would hold it).
std::optional<Picture> readLuma(const std::string& path) {
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    // Choosing the format after the header is read makes libpng convert to it. PNG_IMAGE_SIZE
    // depends on the format, so the buffer can be sized only now.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return std::nullopt;
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    // The weights add up to 220, so the result stays within a byte: black gives 16, and white
    // gives 16 + 220 * 255 / 256 = 235.
    for (size_t at = 0; at + 2 < rgb.size(); at += 3)
        picture.luma.push_back(
            static_cast<uint8_t>(16 + (66 * rgb[at] + 129 * rgb[at + 1] + 25 * rgb[at + 2]) / 256));
    return picture;
}

} // namespace

// The example runs to its end before the folder is read, so no picture is still being written
// while it is checked.
TEST(ExamplePictures, EachPictureShowsTheCameraOfItsFileAndAFrameNumber) {
    constexpr int kCameras = 2;
    testsupport::RecorderEmulatorProcess emulator(
        {"--cameras", std::to_string(kCameras), "--video", "352x240@" + std::to_string(kFramesPerSecond)});
    ASSERT_TRUE(emulator.started());
    testsupport::ScratchFolder pictures;
    const std::optional<std::vector<uint8_t>> output = testsupport::CapturedProgram::run(
        {testsupport::programFolder() + "/sdk-example", "127.0.0.1", std::to_string(emulator.port()), "admin",
         "admin", std::to_string(kCameras), pictures.path()});
    ASSERT_TRUE(output) << "the example did not end with status 0";

    int read = 0;
    const std::regex pictureName("camera-([0-9]+)\\.png");
    for (const auto& entry : std::filesystem::directory_iterator(pictures.path())) {
        std::smatch match;
        const std::string name = entry.path().filename().string();
        // The captured digits are the camera number that the picture itself has to show; files
        // with other names are passed over.
        if (!std::regex_match(name, match, pictureName))
            continue;
        SCOPED_TRACE(name);
        const std::optional<Picture> picture = readLuma(entry.path().string());
        ASSERT_TRUE(picture);
        const testsupport::BurntInNumbers numbers(picture->luma, picture->width, picture->height);
        EXPECT_EQ(std::stoi(match[1].str()), numbers.number(0)) << "the camera number drawn in the picture";
        // The first drawn number is the camera, the second the frame, expected from 0 to 24 at 25
        // frames per second.
        const int frameNumber = numbers.number(1);
        EXPECT_TRUE(frameNumber >= 0 && frameNumber < kFramesPerSecond) << "frame number " << frameNumber;
        ++read;
    }
    // Without this count an empty folder would pass, as the loop would check nothing.
    EXPECT_EQ(kCameras, read) << "one picture per camera";
}
