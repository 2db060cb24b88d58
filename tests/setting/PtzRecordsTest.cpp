// The PTZ family on the PTZ service (the live view's use) and on a settings service (the camera setup's):
// the analog and IP records, their blocks and the tour, against the emulator's PTZ store.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ReplyItem.h"
#include "SettingLibraryTest.h"

using namespace settingtest;

namespace {

constexpr int kAnalogRecord = 5100000;
constexpr int kAnalogPresets = 5100003;
constexpr int kIpRecord = 5200000;
// The tour has the number 3 in the IP family but 4 in the analog one (5100004), which has a
// connection block in front of it.
constexpr int kIpTour = 5200003;
const std::string kSeedFile = std::string(QUOR_SETTING_DATA) + "/ptz-analog-and-ip-camera.txt";

// Cell 0 is preset one and cell 2 is preset three, so the text starts with 1010. The remaining
// word of the block stays 0 and is still sent, as item 70.
PtzAutoPanBlock tourOfPresetsOneAndThree() {
    PtzAutoPanBlock tour{};
    tour.autoPanOn = 1;
    tour.restoreAutoPan = 1;
    tour.restoreAutoPanTime = 45;
    tour.tourPresets[0] = 1;
    tour.tourPresets[2] = 1;
    return tour;
}

class PtzRecordsTest : public SettingLibraryTest {};

} // namespace

TEST_F(PtzRecordsTest, ATourGoesOutOnThePtzServiceAsSixtyFourCells) {
    startRecorder();
    PtzAutoPanBlock tour = tourOfPresetsOneAndThree();
    int camera = 2;

    // The service handle decides the path, not the group number: this request goes to the PTZ
    // path, and the setting path must stay empty.
    ASSERT_EQ(1, kyvSetSettingInfo(ptz(), kIpTour, &camera, &tour));

    const std::string body = onlyBody(kPtzPath);
    EXPECT_TRUE(postedBodies(kSettingPath).empty());
    EXPECT_EQ("5200003/2 ", requestsOf(body));
    EXPECT_EQ("38:9::1 38:116::1 54:9::45 70:9::0 6:::1010" + std::string(60, '0') + " ", itemsOf(body));
    // The item listing leaves out number and unit, so they are checked here. Three attributes in
    // all means name, number and unit, with no type or index.
    EXPECT_EQ("1", xpath(body, "count(//Item[@name=6][@number=64][@unit=1][count(@*)=3])"));
}

TEST_F(PtzRecordsTest, TheSameBlockGoesOnASettingsServiceWhenTheSetupSendsIt) {
    startRecorder();
    PtzAutoPanBlock tour = tourOfPresetsOneAndThree();
    int camera = 1;

    // The analog tour group takes the same block type and yields the same 64 cells; the settings
    // handle sends it on the setting path.
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 5100004, &camera, &tour));

    EXPECT_TRUE(postedBodies(kPtzPath).empty());
    const std::string body = onlyBody(kSettingPath);
    EXPECT_EQ("5100004/1 ", requestsOf(body));
    EXPECT_EQ("1010" + std::string(60, '0'), xpath(body, "string(//Item[@name=6])"));
}

TEST_F(PtzRecordsTest, AnAnalogReadFillsEveryBlockAtItsBytes) {
    startRecorder({"--ptz-setting-file", kSeedFile});
    auto record = zeroedRecord<PtzAnalogRecord>();
    int camera = 1;

    ASSERT_EQ(1, kyvGetSettingInfo(ptz(), kAnalogRecord, &camera, record.get()));

    EXPECT_EQ("5100001/1 5100002/1 5100003/1 5100004/1 5100005/1 ", requestsOf(onlyBody(kPtzPath)));
    // ptzEnabled, the connection, the preset count and dwell times, the tour and the speed.
    EXPECT_EQ("(1, (1, 4, 3, 2), 1, 3, (5, 10, 15), b'Dock', (1, 1, 30, 0), (1, 0, 1, 0), (8, 5))",
              decodeRecord(record.get(), sizeof *record,
                           "(struct.unpack_from('<i', d, 0)[0], struct.unpack_from('<4i', d, 4), "
                           "struct.unpack_from('<i', d, 20)[0], struct.unpack_from('<i', d, 24)[0], "
                           "struct.unpack_from('<3i', d, 28), d[1052 + 64:1052 + 68], "
                           "struct.unpack_from('<4i', d, 9244), struct.unpack_from('<4i', d, 9260), "
                           "struct.unpack_from('<2i', d, 9516))"));
    EXPECT_EQ(3, record->connection.baudRate);
    EXPECT_EQ(std::string("Gate"), record->presets.k69[0]);
    EXPECT_EQ(0, record->autoPan.tourPresets[63]);
}

TEST_F(PtzRecordsTest, AnAnalogWriteSendsItsFiveBlocksUnderTheCameraNumber) {
    startRecorder();
    auto record = zeroedRecord<PtzAnalogRecord>();
    record->ptzEnabled = 1;
    record->connection = {2, 7, 3, 1};
    // Two presets send two dwell times and two names, the empty second name included. The count
    // itself does not go out as an item.
    record->presets.presetCount = 2;
    record->presets.dwellTimes[1] = 4;
    std::strcpy(record->presets.k69[0], "Gate");
    // Of these two numbers the 6 is sent, as item 109; the 9 stays behind.
    record->speed = {9, 6};
    int camera = 1;

    ASSERT_EQ(1, kyvSetSettingInfo(ptz(), kAnalogRecord, &camera, record.get()));

    const std::string body = onlyBody(kPtzPath);
    EXPECT_EQ("5100001/1 5100002/1 5100003/1 5100004/1 5100005/1 ", requestsOf(body));
    EXPECT_EQ("38:64::1 21:::2 25:::7 10:::3 91:::1 38:77::0 36::0:0 36::1:4 69::0:Gate 69::1: 38:9::0 "
              "38:116::0 54:9::0 70:9::0 6:::" +
                  std::string(64, '0') + " 109:::6 ",
              itemsOf(body));
}

TEST_F(PtzRecordsTest, APresetWriteSendsThePresetsItsCountNamesWithinTheBlock) {
    startRecorder();
    auto presets = zeroedRecord<PtzPresetBlock>();
    std::strcpy(presets->k69[255], "last");

    // A count above the block is cut to its 256 presets. 0 and -1 both succeed and send the single
    // item 38, so a negative count is no error here, unlike in the POS and alarm records.
    for (int32_t count : {300, 0, -1}) {
        presets->presetCount = count;
        ASSERT_EQ(1, kyvSetSettingInfo(ptz(), kAnalogPresets, nullptr, presets.get())) << count;
    }

    const std::vector<std::string> bodies = postedBodies(kPtzPath);
    ASSERT_EQ(3u, bodies.size());
    // The last of the 256 names is the one that was set, so finding it shows that the cut did not
    // lose the end of the block.
    EXPECT_EQ("256 256 last",
              xpath(bodies[0], "concat(count(//Item[@name=36]), \" \", "
                               "count(//Item[@name=69]), \" \", //Item[@name=69][@index=255])"));
    EXPECT_EQ("0", xpath(bodies[0], "count(//Item[@index=256])"));
    for (size_t body = 1; body < bodies.size(); ++body)
        EXPECT_EQ("38:77::0 ", itemsOf(bodies[body])) << body;
}

TEST_F(PtzRecordsTest, RepliesStayInsideTheirBlocks) {
    auto presets = zeroedRecord<PtzPresetBlock>();
    // Index 256 is one past the last preset and -1 one before the first. Both are dropped, and the
    // dwell times must all still be 0 afterwards.
    readInto(presets.get(), kAnalogPresets, 69, "index=256 ", "beyond");
    readInto(presets.get(), kAnalogPresets, 36, "index=-1 ", "7");
    // The last name is given 255 letters and keeps 31 with its terminator. Without the cut it
    // would run on into whatever follows the block.
    readInto(presets.get(), kAnalogPresets, 69, "index=255 ", std::string(255, 'p'));
    readInto(presets.get(), kAnalogPresets, 70, "type=63 ", "12");
    EXPECT_EQ(31u, std::strlen(presets->k69[255]));
    EXPECT_EQ(12, presets->presetCount);
    EXPECT_TRUE(
        std::all_of(presets->dwellTimes, presets->dwellTimes + 256, [](int32_t t) { return t == 0; }));

    PtzAutoPanBlock tour{};
    // A value that the digits 1111 cannot produce: it shows that a reply without unit 1 leaves the
    // cells alone.
    tour.tourPresets[1] = 5;
    readInto(&tour, kIpTour, 6, "number=64 ", "1111");
    EXPECT_EQ(5, tour.tourPresets[1]);
    // Both the number and the text go past the 64 cells, so reading has to stop at the block's own
    // size.
    readInto(&tour, kIpTour, 6, "number=80 unit=1 ", std::string(80, '1') + "x");
    EXPECT_TRUE(std::all_of(tour.tourPresets, tour.tourPresets + 64, [](int32_t cell) { return cell == 1; }));
    // The cells all hold 1 from the reply before. The 0 is read as it is, the letter becomes 0,
    // the third cell lies past the text and becomes 0, and the fourth is beyond the number and
    // keeps its 1.
    readInto(&tour, kIpTour, 6, "number=3 unit=1 ", "0a");
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 1}),
              std::vector<int32_t>(tour.tourPresets, tour.tourPresets + 4));

    PtzSpeedBlock speed{};
    readInto(&speed, 5200004, 70, "type=105 ", "10");
    readInto(&speed, 5200004, 109, "", "3");
    EXPECT_EQ(10, speed.k70t105);
    EXPECT_EQ(3, speed.speed);
}

TEST_F(PtzRecordsTest, ATourOutsideOneDigitCellsIsNotSent) {
    startRecorder();
    PtzAutoPanBlock tour = tourOfPresetsOneAndThree();
    // One digit per cell: a 10 would make the text longer than its 64 cells. The whole tour is
    // refused rather than sent without that cell.
    tour.tourPresets[5] = 10;
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetSettingInfo(ptz(), kIpTour, nullptr, &tour));
    EXPECT_TRUE(postedBodies(kPtzPath).empty());
}

TEST_F(PtzRecordsTest, AWrittenTourComesBackWithTheSeededBlocks) {
    startRecorder({"--ptz-setting-file", kSeedFile});
    PtzAutoPanBlock tour = tourOfPresetsOneAndThree();
    // The last cell is set so that the text has to keep its full length: 1010, 59 zeros and a
    // closing 1 make 64 digits.
    tour.tourPresets[63] = 1;
    int camera = 2;

    ASSERT_EQ(1, kyvSetSettingInfo(ptz(), kIpTour, &camera, &tour));
    // The PTZ settings are listed under a name of their own; the plain listing at the end shows
    // the other store, which must be empty.
    const std::vector<std::string> listing = storeListing("ptz");
    EXPECT_NE(listing.end(), std::find(listing.begin(), listing.end(),
                                       "5200003/2/6/number=64/unit=1:1010" + std::string(59, '0') + "1"));
    EXPECT_NE(listing.end(), std::find(listing.begin(), listing.end(), "5200003/2/54/type=9:45"));
    auto record = zeroedRecord<PtzIpRecord>();
    ASSERT_EQ(1, kyvGetSettingInfo(ptz(), kIpRecord, &camera, record.get()));

    // The whole block is compared at once, so a field that is written but not read back, or the
    // other way round, fails here.
    EXPECT_EQ(0, std::memcmp(&tour, &record->autoPan, sizeof tour));
    EXPECT_EQ(1, record->ptzEnabled);
    EXPECT_EQ(3, record->presets.presetCount);
    // The fourth dwell time is 0 because the seed names three presets for this camera.
    EXPECT_EQ((std::vector<int32_t>{2, 4, 6, 0}),
              std::vector<int32_t>(record->presets.dwellTimes, record->presets.dwellTimes + 4));
    EXPECT_EQ(std::string("Stairs"), record->presets.k69[2]);
    EXPECT_EQ(10, record->speed.k70t105);
    EXPECT_EQ(7, record->speed.speed);
    // The settings store saw nothing of it.
    EXPECT_TRUE(storeListing().empty());
}
