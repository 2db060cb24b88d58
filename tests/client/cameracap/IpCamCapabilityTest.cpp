// IfCameraIpCamCapability and the base reader: the standard record, stream codecs and profiles and the
// counts of a standard model file, and what every reader answers without a file.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "CameraCapabilityFixture.h"
#include "interface/setup/camera/IfCameraIpCamCapability.h"
#include "interface/setup/camera/IfCameraSensorRelayNumberCapability.h"

namespace cameracaptest {

namespace {

std::string entryAt(const CapabilityListItem& item, int index) {
    return item.listValue.entries[index];
}

// Hands out a new reader that has only its path set; nothing is read until the test calls a read
// or count method.
std::unique_ptr<IfCameraIpCamCapability> readerOf(const std::string& name) {
    auto reader = std::make_unique<IfCameraIpCamCapability>();
    reader->setFilePath(QString::fromStdString(fixture(name)));
    return reader;
}

TEST(IpCamCapability, StandardFileGivesRecordAndCounts) {
    auto reader = readerOf("Standard.xml");
    reader->readStandardCapability();
    const IpCamStandardCapability* standard = reader->getStandardCapability();
    EXPECT_EQ(standard->videoType.VideoNum, 2);
    EXPECT_STREQ(standard->videoType.Video2, "PAL");
    EXPECT_EQ(standard->ptz.TotalPresetNum, 32);
    EXPECT_EQ(standard->setting.CameraAbility, 7);
    EXPECT_EQ(standard->videoAdjust.Brightness.max, 100);

    // The base class by itself answers 0, 0 and 1 for these counts. Getting 2, 1 and 3 through a
    // base pointer shows that the calls reach the derived reader.
    IfCameraIpCamBaseCapability* base = reader.get();
    EXPECT_EQ(base->getSensorNumber(), 2);
    EXPECT_EQ(base->getRelayNumber(), 1);
    EXPECT_EQ(base->getStreamNumber(), 3);
    // A model file without a stream count still means one stream; -1 is kept for a reader that has
    // no file.
    EXPECT_EQ(readerOf("StandardWithoutStreamCount.xml")->getStreamNumber(), 1);
}

TEST(IpCamCapability, StreamCodecsOfTheAskedStream) {
    auto reader = readerOf("Standard.xml");
    // Without an argument the read is for stream 0.
    reader->readStreamCodec();
    EXPECT_EQ(reader->getStreamCodec()->streamIndex, 0);
    EXPECT_EQ(reader->getStreamCodec()->CodecNum, 2);
    EXPECT_EQ(reader->getStreamCodec()->CodecDefault, 1);
    EXPECT_STREQ(reader->getStreamCodec()->Codec1, "MJPEG");

    // Nothing of stream 0 stays behind.
    reader->readStreamCodec(2);
    EXPECT_EQ(reader->getStreamCodec()->streamIndex, 2);
    EXPECT_EQ(reader->getStreamCodec()->CodecNum, 1);
    EXPECT_EQ(reader->getStreamCodec()->CodecDefault, 0);
    EXPECT_STREQ(reader->getStreamCodec()->Codec0, "MPEG4");
    // Slot 1 held "MJPEG" after the read of stream 0. Stream 2 has one codec, so the slot must be
    // empty again.
    EXPECT_STREQ(reader->getStreamCodec()->Codec1, "");

    // A stream without codecs empties the record too: the "MPEG4" of stream 2 may not stay in slot
    // 0.
    reader->readStreamCodec(1);
    EXPECT_EQ(reader->getStreamCodec()->CodecNum, 0);
    EXPECT_STREQ(reader->getStreamCodec()->Codec0, "");
}

TEST(IpCamCapability, StreamProfileReadsWithTheCallersInputs) {
    auto reader = readerOf("Standard.xml");
    // The profile record carries both inputs and results. The order is to clear it, write the
    // inputs through the pointer, then read, which takes the inputs from the same record.
    reader->clearStreamProfile();
    StreamProfileCapability* profile = reader->getStreamProfile();
    profile->streamIndex = 0;
    profile->videoStandard = 2;
    std::strcpy(profile->codecName, "H264");
    // The resolution index selects the entry whose frame rates are listed: index 0 gives three
    // rates here, while -1 further down gives none.
    profile->resolutionIndex = 0;
    profile->bitrateControl = 1;
    reader->readStreamProfile();
    EXPECT_EQ(profile->CameraAbility, 5);
    EXPECT_EQ(profile->BitrateMode, 1);
    ASSERT_EQ(profile->ResolutionType.listValue.count, 2);
    EXPECT_EQ(entryAt(profile->ResolutionType, 1), "1280x720");
    ASSERT_EQ(profile->frameRateList.listValue.count, 3);
    EXPECT_EQ(entryAt(profile->frameRateList, 2), "5");
    ASSERT_EQ(profile->QualityType.listValue.count, 2);
    EXPECT_EQ(entryAt(profile->QualityType, 0), "High");

    // Cleared and linked again: a second read fills the same tables.
    reader->clearStreamProfile();
    // The pointer fetched before the clear is still used, because the record is emptied in place
    // and not replaced.
    EXPECT_EQ(profile->ResolutionType.listValue.count, 0);
    EXPECT_EQ(entryAt(profile->ResolutionType, 0), "");
    profile->videoStandard = 2;
    std::strcpy(profile->codecName, "H264");
    // With no resolution chosen the resolution list is still filled, but the frame rate list stays
    // empty.
    profile->resolutionIndex = -1;
    reader->readStreamProfile();
    EXPECT_EQ(entryAt(profile->ResolutionType, 0), "1920x1080");
    EXPECT_EQ(profile->frameRateList.listValue.count, 0);
}

// Both records are filled from a real file first, so that the zeros in the loop prove a clearing
// and not just an untouched record.
TEST(IpCamCapability, WithoutAFileCountsAreMinusOneAndRecordsZero) {
    auto reader = readerOf("Standard.xml");
    reader->readStandardCapability();
    reader->readStreamCodec();
    // A 300-byte path would be cut into another file's name: refused, it leaves "0".
    for (const QString& path : {QStringLiteral("0"), QString::fromStdString(fixture("Standard.xml")) +
                                                         QString(300 - fixture("Standard.xml").size(), 'x')}) {
        // The trace shows the path length, 1 or 300, and so tells which of the two paths failed.
        SCOPED_TRACE(path.size());
        reader->setFilePath(path);
        EXPECT_EQ(reader->getFilePath(), "0");
        EXPECT_EQ(reader->getSensorNumber(), -1);
        EXPECT_EQ(reader->getRelayNumber(), -1);
        EXPECT_EQ(reader->getStreamNumber(), -1);
        reader->readStandardCapability();
        EXPECT_EQ(reader->getStandardCapability()->videoType.VideoNum, 0);
        reader->readStreamCodec(2);
        // The record keeps the number of the stream that was asked for even when there is nothing
        // to read.
        EXPECT_EQ(reader->getStreamCodec()->streamIndex, 2);
        EXPECT_EQ(reader->getStreamCodec()->CodecNum, 0);
    }

    // The count reader answers 0 for the same path.
    IfCameraSensorRelayNumberCapability counts;
    counts.setFilePath("0");
    EXPECT_EQ(counts.getSensorNumber(), 0);
}

TEST(IpCamCapability, PathOfAtMost255BytesIsKeptWhole) {
    // One slash and 254 letters make 255 bytes, the longest path that is accepted.
    const std::string longest = "/" + std::string(254, 'p');
    IfCameraIpCamBaseCapability reader;
    // A new reader has an empty path, which differs from the "0" left by a refused one.
    EXPECT_EQ(reader.getFilePath(), "");
    EXPECT_FALSE(reader.analogModel);
    reader.setFilePath(QString::fromStdString(longest));
    EXPECT_EQ(reader.getFilePath().toStdString(), longest);
    // Two-byte characters: 256 bytes in 128 characters.
    reader.setFilePath(QString(128, QChar(0xe9)));
    // The limit counts UTF-8 bytes, not characters: 128 characters would fit, but their 256 bytes
    // are one too many. The refused path also replaces the 255-byte one stored before.
    EXPECT_EQ(reader.getFilePath(), "0");
    // The base answers the same whatever the path.
    for (const QString& path : {QStringLiteral("0"), QString::fromStdString(fixture("Standard.xml"))}) {
        // Standard.xml gives 2, 1 and 3 through the derived reader, so the fixed 0, 0 and 1 show
        // that the base does not take its counts from the file.
        reader.setFilePath(path);
        EXPECT_EQ(reader.getSensorNumber(), 0);
        EXPECT_EQ(reader.getRelayNumber(), 0);
        EXPECT_EQ(reader.getStreamNumber(), 1);
    }
}

} // namespace

} // namespace cameracaptest
