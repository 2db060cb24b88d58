// IfCameraIpCamAdvCapability over advanced model files read through the real capability library: the counts,
// the records of every reader with and without a file, the chain that resolves one stream's view, and the
// bitrate-mode readers' trace on standard output.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CameraCapabilityFixture.h"
#include "QtMessageCapture.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"

namespace cameracaptest {

namespace {

using Reader = IfCameraIpCamAdvCapability;
using Bytes = std::vector<uint8_t>;

std::unique_ptr<Reader> readerOf(const std::string& name) {
    auto reader = std::make_unique<Reader>();
    reader->setFilePath(QString::fromStdString(fixture(name)));
    return reader;
}

// The bytes of a record from one of its fields on: what a read fills, without the inputs before it.
template <typename Record> Bytes bytesFrom(const Record* record, size_t offset = 0) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    // The end is counted from the start of the record, not from the offset, so the copy runs from
    // the field to the record's last byte, padding included.
    return Bytes(bytes + offset, bytes + sizeof(Record));
}

// Takes the number of slots from the caller, so it can also look past the list's own count for
// leftovers. The texts are copied, and so outlast the next read into the same table.
std::vector<std::string> entriesOf(const CapabilityListItem& item, int count) {
    std::vector<std::string> entries;
    for (int entry = 0; entry < count; ++entry) {
        entries.emplace_back(item.listValue.entries[entry]);
    }
    return entries;
}

std::vector<std::string> entriesOf(const CapabilityListItem& item) {
    return entriesOf(item, item.listValue.count);
}

// Pairs a reader with the record that it fills. The bytes come back as a copy, so a snapshot from
// before a read can be compared with one from after it.
struct ReaderRow {
    const char* name;
    std::function<void(Reader&)> read;
    // What the read fills.
    std::function<Bytes(Reader&)> filled;
};

std::vector<ReaderRow> everyReaderButTheBitrateModes() {
    const char* section = "SENSOR_NTSC_S0";
    return {
        {"stream count", [](Reader& r) { r.readStreamCount(); },
         [](Reader& r) { return bytesFrom(r.streamCountRecord()); }},
        {"privacy mask", [](Reader& r) { r.readPrivacyMask(); },
         [](Reader& r) { return bytesFrom(r.privacyMaskRecord()); }},
        {"motion detection", [](Reader& r) { r.readMotionDetection(); },
         [](Reader& r) { return bytesFrom(r.motionDetectionRecord()); }},
        {"smart stream", [](Reader& r) { r.readSmartStream(); },
         [](Reader& r) { return bytesFrom(r.smartStreamRecord()); }},
        {"smart stream quality", [](Reader& r) { r.readSmartStreamQuality(1, 2); },
         [](Reader& r) {
             // The reader's arguments, here 1 and 2, belong to the fields before this one. They
             // could differ from a cleared record even without a file, so the comparison starts
             // after them.
             return bytesFrom(r.smartStreamQualityRecord(),
                              offsetof(AdvSmartStreamRegionCapability, regionQuality));
         }},
        {"codec reference", [](Reader& r) { r.readCodecReference(0); },
         [](Reader& r) {
             return bytesFrom(r.codecReferenceRecord(), offsetof(AdvCodecRefCapability, codecRef));
         }},
        {"codec list", [](Reader& r) { r.readCodecList(0); },
         [](Reader& r) {
             return bytesFrom(r.codecListRecord(), offsetof(AdvCodecListCapability, codecList));
         }},
        {"preference", [](Reader& r) { r.readPreference(); },
         [](Reader& r) { return bytesFrom(r.preferenceRecord()); }},
        {"stream references", [](Reader& r) { r.readStreamReferences("NTSC", "H264", 0); },
         [](Reader& r) {
             return bytesFrom(r.streamReferenceRecord(), offsetof(AdvStreamRefCapability, CameraAbilityRef));
         }},
        {"sensor list", [](Reader& r) { r.readSensorList("NTSC", "H264", 0); },
         [](Reader& r) {
             return bytesFrom(r.sensorListRecord(), offsetof(AdvSensorCapability, CameraAbility));
         }},
        {"reference", [section](Reader& r) { r.readReference(section, 1, 1, 0); },
         [](Reader& r) { return bytesFrom(r.referenceRecord(), offsetof(AdvSensorRefCapability, refText)); }},
        {"referenced list", [section](Reader& r) { r.readReferencedList(section, 1, 1, 0); },
         [](Reader& r) {
             return bytesFrom(r.referencedListRecord(), offsetof(AdvNamedListCapability, namedList));
         }},
        {"exposure", [](Reader& r) { r.readExposure(); },
         [](Reader& r) { return bytesFrom(r.exposureRecord()); }},
        {"PTZ", [](Reader& r) { r.readPtz(); }, [](Reader& r) { return bytesFrom(r.ptzRecord()); }},
        {"motorised focus and zoom", [](Reader& r) { r.readMfz(); },
         [](Reader& r) { return bytesFrom(r.mfzRecord()); }},
        {"video analytics", [](Reader& r) { r.readIva(); },
         [](Reader& r) { return bytesFrom(r.ivaRecord()); }},
    };
}

TEST(AdvCapability, CountsComeFromTheFileAndAMissingStreamCountIsOneStream) {
    auto reader = readerOf("AdvancedModel.xml");
    EXPECT_EQ(reader->getSensorNumber(), 4);
    EXPECT_EQ(reader->getRelayNumber(), 2);
    EXPECT_EQ(reader->getStreamNumber(), 2);

    auto withoutCount = readerOf("AdvancedWithoutStreamCount.xml");
    // The fallback to one stream lies in the getter alone: after readStreamCount the record for
    // the same file still holds 0. A missing sensor count has no such fallback and gives 0.
    EXPECT_EQ(withoutCount->getStreamNumber(), 1);
    EXPECT_EQ(withoutCount->getSensorNumber(), 0);
    withoutCount->readStreamCount();
    EXPECT_EQ(withoutCount->streamCountRecord()->NumofStream, 0);
}

TEST(AdvCapability, WithoutAFileEveryReaderButTheBitrateModesLeavesItsRecordCleared) {
    auto reader = readerOf("AdvancedModel.xml");
    const std::vector<ReaderRow> rows = everyReaderButTheBitrateModes();
    std::vector<Bytes> cleared;
    for (const ReaderRow& row : rows) {
        cleared.push_back(row.filled(*reader));
    }
    // Without this pass the second one would prove little: a reader that never fills anything in
    // would also match its cleared record.
    for (size_t row = 0; row < rows.size(); ++row) {
        rows[row].read(*reader);
        EXPECT_NE(rows[row].filled(*reader), cleared[row]) << rows[row].name << " read nothing from the file";
    }

    // The path "0" stands for no file. The counts are then -1, which keeps this case apart from a
    // file that lacks the entry, where they are 0 or 1.
    reader->setFilePath(QStringLiteral("0"));
    EXPECT_EQ(reader->getSensorNumber(), -1);
    EXPECT_EQ(reader->getRelayNumber(), -1);
    EXPECT_EQ(reader->getStreamNumber(), -1);
    for (size_t row = 0; row < rows.size(); ++row) {
        rows[row].read(*reader);
        EXPECT_EQ(rows[row].filled(*reader), cleared[row]) << rows[row].name;
    }
    // The tables are cleared with their records.
    EXPECT_STREQ(reader->preferenceRecord()->ADVAEProfile.listValue.entries[3], "");
    EXPECT_STREQ(reader->referencedListRecord()->namedList.listValue.entries[0], "");
    EXPECT_STREQ(reader->ivaRecord()->SOAlarmDuration.listValue.entries[0], "");
}

TEST(AdvCapability, ReadingTheExposureTwiceGivesTheSameRecordAndTables) {
    auto reader = readerOf("AdvancedModel.xml");
    reader->readExposure();
    const Bytes first = bytesFrom(reader->exposureRecord());
    // All slots are compared, not just the four in use, so a second read that appended its items
    // would show up after the fourth.
    const std::vector<std::string> areas =
        entriesOf(reader->exposureRecord()->ExposureArea, KYVCST_LIST_SLOTS);
    // Must be exactly four for the last part of the test: the other file offers three, so slot 3
    // is the one that has to be emptied.
    ASSERT_EQ(reader->exposureRecord()->ExposureArea.listValue.count, 4);

    reader->readExposure();
    EXPECT_EQ(bytesFrom(reader->exposureRecord()), first);
    EXPECT_EQ(entriesOf(reader->exposureRecord()->ExposureArea, KYVCST_LIST_SLOTS), areas);

    // A file that offers fewer items leaves nothing of the earlier read.
    reader->setFilePath(QString::fromStdString(fixture("AdvancedWithoutStreamCount.xml")));
    reader->readExposure();
    const AdvExposureCapability* exposure = reader->exposureRecord();
    EXPECT_EQ(entriesOf(exposure->ExposureArea),
              (std::vector<std::string>{"Entire screen", "Customize", "Backlight compensation"}));
    EXPECT_STREQ(exposure->ExposureArea.listValue.entries[3], "");
    EXPECT_EQ(exposure->Flicker2_MaxShutter.status, 0);
    EXPECT_EQ(exposure->Flicker2_MaxShutter.listValue.count, 0);
    EXPECT_STREQ(exposure->Flicker2_MaxShutter.listValue.entries[0], "");
}

TEST(AdvCapability, CodecListsFollowTheStreamsCodecReference) {
    auto reader = readerOf("AdvancedModel.xml");
    // No separate readCodecReference is needed: reading the list looks up the stream's reference
    // first and leaves it in its own record, where the next check finds it.
    reader->readCodecList(0);
    EXPECT_STREQ(reader->codecReferenceRecord()->codecRef, "S0_CODECS");
    EXPECT_EQ(reader->codecListRecord()->streamCount, 2);
    EXPECT_EQ(entriesOf(reader->codecListRecord()->codecList), (std::vector<std::string>{"H264", "MJPEG"}));

    reader->readCodecList(1);
    EXPECT_EQ(entriesOf(reader->codecListRecord()->codecList), std::vector<std::string>{"MJPEG"});
    EXPECT_STREQ(reader->codecListRecord()->codecList.listValue.entries[1], "");

    // A stream beyond the file's two has no codecs.
    reader->readCodecList(2);
    EXPECT_STREQ(reader->codecReferenceRecord()->codecRef, "");
    EXPECT_EQ(reader->codecListRecord()->codecList.listValue.count, 0);
}

TEST(AdvCapability, AOneStreamCameraReadsTheSingleSectionsOfStreamZero) {
    auto reader = readerOf("AdvancedSingleStream.xml");
    reader->readCodecList(0);
    EXPECT_EQ(reader->codecListRecord()->streamCount, 1);
    EXPECT_STREQ(reader->codecReferenceRecord()->codecRef, "ONLY_CODECS");
    EXPECT_EQ(entriesOf(reader->codecListRecord()->codecList), std::vector<std::string>{"H265"});

    // With one stream in the file the index makes no difference: 1 and 2 give the same references
    // and sensor as 0. In the two-stream file, by contrast, a codec list asked for past the end is
    // empty.
    for (int streamIndex : {0, 1, 2}) {
        SCOPED_TRACE(streamIndex);
        reader->readSensorList("PAL", "H265", streamIndex);
        EXPECT_STREQ(reader->streamReferenceRecord()->CameraAbilityRef, "SENSOR_PAL_ONLY");
        EXPECT_STREQ(reader->streamReferenceRecord()->BitrateModeRef, "BR_ONLY");
        EXPECT_EQ(reader->sensorListRecord()->CameraAbility, 1);
        EXPECT_EQ(entriesOf(reader->sensorListRecord()->Sensor), std::vector<std::string>{"Wide"});
    }
}

TEST(AdvCapability, BitrateModesAreTracedLineByLine) {
    auto reader = readerOf("AdvancedModel.xml");
    // Set up after the reader and just before the read, so the captured messages are those of
    // readBitrateModes and not of the setup.
    testsupport::QtMessageCapture traces;
    reader->readBitrateModes("H264");

    // The whole trace is compared as one text, so the order and number of the lines matter as well
    // as their words: first the codec's reference is looked up, then the modes under that
    // reference.
    EXPECT_EQ(traces.messages().join('\n'), "===KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE_REFERENCE===\n"
                                           "codec = H264\n"
                                           "reference = BR_H264\n"
                                           "===KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE===\n"
                                           "reference = BR_H264\n"
                                           "bitrateType 0 = 2048 kbps\n"
                                           "bitrateType 1 = 4096 kbps\n"
                                           "qualityType 0 = Low\n"
                                           "qualityType 1 = Medium\n"
                                           "qualityType 2 = High");
    EXPECT_EQ(reader->bitrateModeRecord()->BitrateMode, 2);
}

// roi and resolution are the inputs of a case, the rest is what the view must hold.
// firstResolution counts from 1: with 2, the first entry offered is 2560x1440, the second of
// kResolutions.
struct ViewCase {
    const char* name;
    int roi;
    int resolution;
    std::vector<std::string> resolutions;
    int firstResolution;
    std::vector<std::string> frameRates;
};

// GoogleTest finds this by argument type and prints the name for a failed case instead of the raw
// bytes of the struct.
void PrintTo(const ViewCase& view, std::ostream* out) {
    *out << view.name;
}

const std::vector<std::string> kResolutions = {"3840x2160", "2560x1440", "1920x1080", "1280x720", "640x360"};
const std::vector<std::string> kHighRates = {"30", "25", "15"};
const std::vector<std::string> kLowRates = {"12", "6"};

class AdvStreamView : public ::testing::TestWithParam<ViewCase> {};

// The stream tab's question: NTSC, codec H264, stream 0 of the file's two, sensor 1.
TEST_P(AdvStreamView, HoldsTheReferencedResolutionsTheirFrameRatesAndTheBitrateModes) {
    const ViewCase& expected = GetParam();
    auto reader = readerOf("AdvancedModel.xml");
    reader->clearStreamView();
    StreamProfileCapability* view = reader->streamView();
    // resolveStreamView gets only the sensor, the resolution and the roi as arguments. The stream,
    // the video standard and the codec reach it through the view, so they must be set after the
    // clear and before the call.
    view->streamIndex = 0;
    view->videoStandard = 2;
    std::strcpy(view->codecName, "H264");
    // No case expects 7, so a value that the call left alone is noticed.
    view->resolutionIndex = 7;

    reader->resolveStreamView(1, expected.resolution, expected.roi);

    EXPECT_EQ(view->resolutionIndex, expected.firstResolution);
    EXPECT_EQ(entriesOf(view->ResolutionType), expected.resolutions);
    EXPECT_EQ(view->ResolutionType.status, 1);
    // Slots after the expected entries must be empty as well. For MinTwoMaxFour the loop starts at
    // slot 3; for MinAboveMaxIsEmpty it covers the whole table.
    for (size_t entry = expected.resolutions.size(); entry < KYVCST_LIST_SLOTS; ++entry) {
        EXPECT_STREQ(view->ResolutionType.listValue.entries[entry], "") << entry;
    }
    EXPECT_EQ(entriesOf(view->frameRateList), expected.frameRates);
    EXPECT_EQ(view->BitrateMode, 2);
    EXPECT_EQ(entriesOf(view->BitrateType), (std::vector<std::string>{"2048 kbps", "4096 kbps"}));
    EXPECT_EQ(entriesOf(view->QualityType), (std::vector<std::string>{"Low", "Medium", "High"}));
    // What the advanced file does not describe stays as cleared.
    EXPECT_EQ(view->CameraAbility, 0);
    EXPECT_EQ(view->frameRateNumber.status, 0);
    EXPECT_EQ(view->Quality.status, 0);
    // The view has a table of its own, so a later read into the referenced list doesn't change
    // what the view shows.
    EXPECT_NE(view->ResolutionType.listValue.entries,
              reader->referencedListRecord()->namedList.listValue.entries);
}

// The roi of each case limits the resolutions to a range numbered from 1. Range 2 to 4 of the five
// leaves three entries, and resolution 3 lies inside it. In the long list, 60 to 64 leaves 64 - 60
// + 1 = 5 entries, with 62 in the middle. The case names become part of the test names, so they
// must be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AdvCapability, AdvStreamView,
    ::testing::Values(
        ViewCase{"MinTwoMaxFour", 1, 3, {"2560x1440", "1920x1080", "1280x720"}, 2, kHighRates},
        ViewCase{"NoMinTakesTheWholeList", 2, 3, kResolutions, 1, kLowRates},
        ViewCase{"MaxBeyondTheListStopsAtItsEnd", 3, 3, kResolutions, 1, kLowRates},
        // The resolution number lies before the first, so the resolution reference's own list comes back.
        ViewCase{"MinAboveMaxIsEmpty", 4, 3, {}, 5, kResolutions},
        // 70 entries in the file, 64 in the table: entries 60 to 64.
        ViewCase{"ALongListStopsAtTheTable", 5, 62, {"R60", "R61", "R62", "R63", "R64"}, 60, kHighRates}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace cameracaptest
