// Choosing the steered channel: the camera kind from the live view's camera tree, the PTZ record read on the
// recorder's PTZ service, and the capability files that describe the camera.
#include <QSignalSpy>

#include <array>
#include <filesystem>
#include <string>

#include "PtzPanelFixture.h"

namespace ptztest {
namespace {

// Counts the part in all bodies together, several times in one body if it is there. The search
// resumes one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa". The part must not be empty.
int occurrences(const std::vector<std::string>& bodies, const std::string& part) {
    int found = 0;
    for (const std::string& body : bodies) {
        for (size_t at = body.find(part); at != std::string::npos; at = body.find(part, at + 1)) {
            ++found;
        }
    }
    return found;
}

// The index is not checked against listValue.count, so a test has to be sure that the list is long
// enough, as the analog test is when it asserts three speeds before it reads entries 0 and 2.
std::string entryText(const CapabilityListItem& item, int index) {
    return item.listValue.entries[index];
}

using PtzChannel = PtzPanelFixture;

// The whole record's read asks for its four blocks in one request.
const std::string kIpRecordRead = "<Request name=\"34\" group=\"5200001\"";

// The same channel is chosen three times on one panel: the first call reads the record, the second
// finds the channel unchanged, and the third is forced to read it again.
TEST_F(PtzChannel, AnIpCameraIsReadOnceUntilForced) {
    ASSERT_NO_FATAL_FAILURE(open());
    const auto panel = makePanel();

    EXPECT_TRUE(panel->changeChannel(0, kXyzM1, false));

    EXPECT_EQ(panel->getCurrentRecorder(), session.recorder);
    EXPECT_EQ(panel->getChannel(), kXyzM1);
    EXPECT_EQ(panel->getCameraKind(), IfPtzPanel::kIpCamera);
    EXPECT_FALSE(panel->hasRecorderCapability());
    const PtzIpRecord& record = panel->getIpRecord();
    EXPECT_EQ(record.ptzEnabled, 1);
    EXPECT_EQ(record.presets.presetCount, 3);
    EXPECT_EQ(record.presets.dwellTimes[2], 6);
    EXPECT_EQ(record.autoPan.autoPanOn, 1);
    EXPECT_EQ(record.autoPan.tourPresets[2], 1);
    EXPECT_EQ(record.speed.speed, 3);
    EXPECT_EQ(occurrences(ptzSettingBodies(), kIpRecordRead), 1);
    EXPECT_EQ(panel->getCapability().ipCamPtz.TotalPresetNum, 6);

    // Every PTZ request is counted here, not just record reads, so the equal size after the second
    // call shows that it sent nothing at all to the PTZ service.
    const size_t sent = ptzBodies().size();
    EXPECT_TRUE(panel->changeChannel(0, kXyzM1, false));
    EXPECT_EQ(ptzBodies().size(), sent);

    EXPECT_TRUE(panel->changeChannel(0, kXyzM1, true));
    EXPECT_EQ(occurrences(ptzSettingBodies(), kIpRecordRead), 2);
}

TEST_F(PtzChannel, NoRecorderNoCameraOrPtzSwitchedOffGivesFalse) {
    ASSERT_NO_FATAL_FAILURE(open());
    const struct {
        const char* name;
        int server;
        int channel;
        bool readsRecord;
    } rows[] = {
        {"no recorder index", -1, kXyzM1, false},
        {"recorder not listed", 1, kXyzM1, false},
        {"camera not in the tree", 0, kNotInTree, false},
        {"PTZ switched off", 0, kPtzOff, true},
    };
    // Each row gets a new panel, so no channel or record kept from the row before can decide its
    // result.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto panel = makePanel();
        // The recorded requests pile up over the rows, so each row is measured against the count
        // just before its call.
        const int before = occurrences(ptzSettingBodies(), kIpRecordRead);

        EXPECT_FALSE(panel->changeChannel(row.server, row.channel, false));

        // Only the last row costs a read: that PTZ is off stands in the record itself, while the
        // other rows fail before any record is asked for.
        EXPECT_EQ(occurrences(ptzSettingBodies(), kIpRecordRead), before + (row.readsRecord ? 1 : 0));
    }

    const auto panel = makePanel();
    EXPECT_FALSE(panel->changeChannel(0, kNotInTree, false));
    EXPECT_EQ(panel->getCameraKind(), IfPtzPanel::kNoPtz);
    // The refused channel is still kept as the current one; only the camera kind tells that it
    // cannot be steered.
    EXPECT_EQ(panel->getChannel(), kNotInTree);

    // A panel made with a null camera tree has to refuse the channel without touching the tree,
    // even for a camera that is otherwise accepted.
    IfPtzPanel withoutTree(nullptr);
    EXPECT_FALSE(withoutTree.changeChannel(0, kXyzM1, false));
    EXPECT_EQ(withoutTree.getCameraKind(), IfPtzPanel::kNoPtz);
}

// The two failures differ in weight. The first channel's failed record read gives false and leaves
// the record zeroed; the second channel's call reports one more error but still returns true, with
// the capabilities left empty.
TEST_F(PtzChannel, AFailedRecordReadIsReportedAndAFailedConnectionReadGoesOn) {
    ASSERT_NO_FATAL_FAILURE(open({"--setting-status", "5200001/1=500", "--setting-status", "2100001/4=500"}));
    const auto panel = makePanel();
    QSignalSpy errors(panel.get(), &IfPtzPanel::receiveError);

    EXPECT_FALSE(panel->changeChannel(0, kXyzM1, false));
    // Asserted rather than expected, because the next line reads the first signal's argument.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_NE(errors[0][0].toInt(), 1);
    EXPECT_EQ(panel->getIpRecord().ptzEnabled, 0);

    EXPECT_TRUE(panel->changeChannel(0, kXyzM2, false));
    EXPECT_EQ(errors.size(), 2);
    EXPECT_FALSE(panel->hasRecorderCapability());
    EXPECT_EQ(panel->getCapability().ipCamPtz.TotalPresetNum, 0);
}

TEST_F(PtzChannel, TheModelFileNameFollowsEveryListRowOfTheModel) {
    ASSERT_NO_FATAL_FAILURE(open());
    const struct {
        const char* name;
        int channel;
        int presets;
        int speeds;
    } rows[] = {
        {"M1 marked ADV_SETTING: XYZ_M1_ADV.xml", kXyzM1, 6, 4},
        // The library marks only the first row of a model named twice, so the second adds nothing.
        {"M2 listed twice with ADV_SETTING: XYZ_M2_ADV.xml", kXyzM2, 8, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto panel = makePanel();
        // The preset and speed numbers below differ between the two models, so they show which
        // capability file was opened.
        ASSERT_TRUE(panel->changeChannel(0, row.channel, false));
        EXPECT_EQ(panel->getCapability().ipCamPtz.TotalPresetNum, row.presets);
        EXPECT_EQ(panel->getCapability().ipCamPtz.PTZSpeedNum, row.speeds);
        EXPECT_EQ(panel->getCapability().modelList.getData()->MODEL.listValue.count, 4);
    }
}

// The suffix is built row by row. For M1, row 0 gives _ADV, row 2 has both marks but gives only
// _ADV, and row 3 gives _MS, together _ADV_ADV_MS. The list only points into the three arrays,
// which must outlive it.
TEST(PtzModelFileSuffix, EveryRowOfTheModelAddsItsMark) {
    std::array<CapabilityListEntry, 4> models{"M1", "M2", "M1", "M1"};
    std::array<CapabilityListEntry, 4> multiStream{"NO", "YES", "YES", "YES"};
    std::array<CapabilityListEntry, 4> advSetting{"YES", "NO", "YES", "NO"};
    IpCamModelListCapability list{};
    list.MODEL.listValue.count = 4;
    list.MODEL.listValue.entries = models.data();
    list.multiStreamColumn = multiStream.data();
    list.advSettingColumn = advSetting.data();

    EXPECT_EQ(PtzCapabilityRecords::modelFileSuffix(list, "M1"), "_ADV_ADV_MS");
    EXPECT_EQ(PtzCapabilityRecords::modelFileSuffix(list, "M2"), "_MS");
    // Names are compared whole: "M" begins both models yet matches no row.
    EXPECT_EQ(PtzCapabilityRecords::modelFileSuffix(list, "M"), "");
    // The count bounds the two mark columns as well. With one row left, only row 0 adds its mark,
    // although the arrays still hold four.
    list.MODEL.listValue.count = 1;
    EXPECT_EQ(PtzCapabilityRecords::modelFileSuffix(list, "M1"), "_ADV");
}

TEST_F(PtzChannel, AProtocolNameLeadingOutOfTheCapabilityFolderReadsNoFile) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The file has to be there, or the empty capabilities below would prove nothing: they would
    // also come from a file that was not found.
    ASSERT_TRUE(std::filesystem::exists(dataFile("etc_M1.xml")));
    const auto panel = makePanel();

    EXPECT_TRUE(panel->changeChannel(0, kEscaping, false));

    EXPECT_EQ(panel->getCapability().ipCamPtz.TotalPresetNum, 0);
    EXPECT_EQ(panel->getCapability().modelList.getData()->MODEL.listValue.count, 0);
}

TEST_F(PtzChannel, AnOnvifCameraReadsOnlyTheRecordersFileOnDiskAndDownloadsNothing) {
    ASSERT_NO_FATAL_FAILURE(open());
    const auto panel = makePanel();

    EXPECT_TRUE(panel->changeChannel(0, kOnvif, false));

    // True although no file has been found yet: it goes with the kind of camera, and the controls
    // simply stay zero.
    EXPECT_TRUE(panel->hasRecorderCapability());
    EXPECT_EQ(panel->getCapability().ptzControl.MoveUp.status, 0);
    EXPECT_EQ(panel->getCapability().ptzControl.PTZSpeed.listValue.count, 0);
    EXPECT_EQ(downloads(), 0);

    const std::string onDisk = dataFile("capability/T2_T0_M1_1.2.3/PTZ.xml");
    std::filesystem::create_directories(std::filesystem::path(onDisk).parent_path());
    std::filesystem::copy_file(std::string(PTZ_DATA) + "/download/capability/server/PTZ.xml", onDisk);
    // Forced, because the channel is unchanged and a plain call would return without looking for
    // the file just copied.
    EXPECT_TRUE(panel->changeChannel(0, kOnvif, true));

    EXPECT_EQ(panel->getCapability().ptzControl.MoveUp.status, 1);
    EXPECT_EQ(panel->getCapability().ptzControl.PTZSpeed.listValue.count, 3);
    // The preset setup is not read on this path.
    EXPECT_EQ(panel->getCapability().presetSetup.DwellTime.listValue.count, 0);
    EXPECT_EQ(downloads(), 0);
}

TEST_F(PtzChannel, AnAnalogCameraTakesItsControlsFromTheRecordersDownloadedFile) {
    ASSERT_NO_FATAL_FAILURE(open());
    const auto panel = makePanel();

    EXPECT_TRUE(panel->changeChannel(0, kAnalog, false));

    EXPECT_EQ(panel->getCameraKind(), IfPtzPanel::kAnalogCamera);
    EXPECT_EQ(panel->getAnalogRecord().speed.speed, 1);
    EXPECT_EQ(panel->getAnalogRecord().connection.address, 2);
    EXPECT_EQ(downloads(), 1);
    EXPECT_TRUE(std::filesystem::exists(dataFile("capability/T2_T0_M1_1.2.3/PTZ.xml")));
    const PtzControlCapability& control = panel->getCapability().ptzControl;
    const CapabilityNumberItem* buttons[] = {&control.MoveUpperLeft, &control.MoveLowerLeft, &control.MoveUpperRight,
                                             &control.MoveLowerRight, &control.MoveUp, &control.MoveDown,
                                             &control.MoveLeft, &control.MoveRight, &control.FocusIn,
                                             &control.FocusOut, &control.ZoomIn, &control.ZoomOut};
    // Counting the offered buttons over all twelve, together with the two checks after it, shows
    // that MoveUp and ZoomIn are on and the other ten are off.
    int offered = 0;
    for (const CapabilityNumberItem* button : buttons) {
        offered += button->status != 0 ? 1 : 0;
    }
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(control.MoveUp.status, 1);
    EXPECT_EQ(control.ZoomIn.status, 1);
    ASSERT_EQ(control.PTZSpeed.listValue.count, 3);
    EXPECT_EQ(entryText(control.PTZSpeed, 0), "Slow");
    EXPECT_EQ(entryText(control.PTZSpeed, 2), "Fast");
    EXPECT_EQ(panel->getCapability().analogConnection.PtzID.listValue.count, 3);
    EXPECT_EQ(entryText(panel->getCapability().analogConnection.ComPort, 1), "RS-232");
    EXPECT_EQ(panel->getCapability().presetSetup.DwellTime.listValue.count, 4);

    // The cached file serves the next channel change.
    EXPECT_TRUE(panel->changeChannel(0, kAnalog, true));
    // Still one, although the call was forced: forcing repeats the channel change but does not
    // fetch a file that is already on disk.
    EXPECT_EQ(downloads(), 1);
}

} // namespace
} // namespace ptztest
