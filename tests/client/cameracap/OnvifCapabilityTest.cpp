// IfCameraIpCamOnvifCapability over a file converted from a camera channel's INI file.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "CameraCapabilityFixture.h"
#include "QuorCapability.h"
#include "ScratchFolder.h"
#include "interface/setup/camera/IfCameraIpCamOnvifCapability.h"

namespace cameracaptest {

namespace {

std::string entryAt(const CapabilityListItem& item, int index) {
    return item.listValue.entries[index];
}

// Converts a copy of the INI fixture for each test and points the reader at the result. A failed
// ASSERT in SetUp keeps the test body from running, so no test works on an unconverted file.
class OnvifCapabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string source = folder.file("ONVIF.ini");
        std::filesystem::copy_file(fixture("ONVIF.ini"), source);
        // The converter writes the path of its result into this buffer. Zeroing it leaves an empty
        // string if nothing is written.
        char converted[256] = {};
        ASSERT_EQ(kyvConvertToXmlFile(source.c_str(), converted), 1);
        ASSERT_TRUE(std::filesystem::exists(converted));
        reader->setFilePath(QString::fromUtf8(converted));
    }

    // Declared before the reader and therefore destroyed after it, so the folder outlives the
    // object that reads from it.
    testsupport::ScratchFolder folder;
    std::unique_ptr<IfCameraIpCamOnvifCapability> reader = std::make_unique<IfCameraIpCamOnvifCapability>();
};

// The codec record is input and result in one: the caller names a profile by index or by session
// name, and the read fills the list. Index 0 gives two codecs, "Profile2" gives one.
TEST_F(OnvifCapabilityTest, CodecTypesByProfileIndexOrSessionName) {
    reader->clearCodecType();
    reader->getCodecType()->profileIndex = 0;
    reader->readCodecType();
    ASSERT_EQ(reader->getCodecType()->CodecType.listValue.count, 2);
    EXPECT_EQ(entryAt(reader->getCodecType()->CodecType, 1), "MJPEG");

    // Clearing drops the index of the first lookup, so the session name alone selects the profile.
    reader->clearCodecType();
    std::strcpy(reader->getCodecType()->sessionName, "Profile2");
    reader->readCodecType();
    ASSERT_EQ(reader->getCodecType()->CodecType.listValue.count, 1);
    EXPECT_EQ(entryAt(reader->getCodecType()->CodecType, 0), "MJPEG");
    // The first lookup left "MJPEG" in slot 1; the shorter list must not show it.
    EXPECT_EQ(entryAt(reader->getCodecType()->CodecType, 1), "");
}

TEST_F(OnvifCapabilityTest, StreamProfileAndVideoAdjustment) {
    reader->clearStreamProfile();
    StreamProfileCapability* profile = reader->getStreamProfile();
    // The codec name is the only input written after the clear, and it is enough for this reader.
    std::strcpy(profile->codecName, "H264");
    reader->readStreamProfile();
    ASSERT_EQ(profile->ResolutionType.listValue.count, 2);
    EXPECT_EQ(entryAt(profile->ResolutionType, 0), "1920x1080");
    EXPECT_EQ(profile->frameRateNumber.max, 30);
    EXPECT_EQ(profile->BitrateMode, 2);

    reader->readVideoAdjust();
    EXPECT_EQ(reader->getVideoAdjust()->Brightness.max, 100);
    EXPECT_EQ(reader->getVideoAdjust()->Contrast.min, 1);
}

TEST_F(OnvifCapabilityTest, CountsAreTheBasesAndNoFileReadsNothing) {
    IfCameraIpCamBaseCapability* base = reader.get();
    EXPECT_EQ(base->getSensorNumber(), 0);
    EXPECT_EQ(base->getRelayNumber(), 0);
    EXPECT_EQ(base->getStreamNumber(), 1);

    // Fills the adjustment record while the file is still set, so the zero maximum below shows
    // that the later read clears it.
    reader->readVideoAdjust();
    reader->clearCodecType();
    reader->getCodecType()->profileIndex = 0;
    reader->setFilePath("0");
    reader->readCodecType();
    EXPECT_EQ(reader->getCodecType()->CodecType.listValue.count, 0);
    // Only the results are empty; the index written by the caller survives the read without a
    // file.
    EXPECT_EQ(reader->getCodecType()->profileIndex, 0);
    reader->readVideoAdjust();
    EXPECT_EQ(reader->getVideoAdjust()->Brightness.max, 0);
    EXPECT_EQ(base->getStreamNumber(), 1);
}

} // namespace

} // namespace cameracaptest
