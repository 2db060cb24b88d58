// The PTZ control requests and setting changes of the PTZ logic as the emulator's PTZ service receives them.
#include <QSignalSpy>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "PtzPanelFixture.h"

namespace ptztest {
namespace {

using Items = std::vector<std::pair<int, std::string>>;

// Name of the Item that carries the channel; its value is the camera id as text, "1" for kXyzM1.
constexpr int kChannelItem = 14;

// Gives each test a connected emulator and a panel with no channel bound yet. Tests bind a
// channel, drop the commands seen so far and then compare what one step adds.
class PtzRequests : public PtzPanelFixture {
protected:
    void SetUp() override {
        PtzPanelFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open());
        panel = makePanel();
    }

    void bind(int channel) { ASSERT_TRUE(panel->changeChannel(0, channel, false)); }

    // The PTZ commands received since the last call.
    std::vector<PtzCommand> newCommands() {
        // The whole record is parsed again and the part already seen is cut off: with seen at 3
        // and four commands recorded, only the fourth is returned. This relies on the record only
        // growing during a test.
        std::vector<PtzCommand> all = ptzCommands();
        std::vector<PtzCommand> fresh(all.begin() + static_cast<long>(seen), all.end());
        seen = all.size();
        return fresh;
    }

    // This advances the same position as newCommands, so a command read through one is gone for
    // the other.
    std::vector<int> newRequestNames() {
        std::vector<int> names;
        for (const PtzCommand& command : newCommands()) {
            names.push_back(command.request);
        }
        return names;
    }

    std::unique_ptr<IfPtzPanel> panel;
    size_t seen = 0;
};

TEST_F(PtzRequests, EachControlSendsItsCommandForTheChannel) {
    ASSERT_NO_FATAL_FAILURE(bind(kXyzM1));
    const struct {
        const char* name;
        std::function<void()> run;
        int request;
        Items items;
    } rows[] = {
        {"focus in", [&] { panel->focusIn(); }, 24, {{kChannelItem, "1"}}},
        {"focus out", [&] { panel->focusOut(); }, 25, {{kChannelItem, "1"}}},
        {"zoom in", [&] { panel->zoomIn(); }, 32, {{kChannelItem, "1"}}},
        {"zoom out", [&] { panel->zoomOut(); }, 33, {{kChannelItem, "1"}}},
        {"upper left", [&] { panel->moveUpperLeft(); }, 30, {{kChannelItem, "1"}}},
        {"lower left", [&] { panel->moveLowerLeft(); }, 22, {{kChannelItem, "1"}}},
        {"upper right", [&] { panel->moveUpperRight(); }, 31, {{kChannelItem, "1"}}},
        {"lower right", [&] { panel->moveLowerRight(); }, 23, {{kChannelItem, "1"}}},
        {"up", [&] { panel->moveUp(); }, 29, {{kChannelItem, "1"}}},
        {"down", [&] { panel->moveDown(); }, 21, {{kChannelItem, "1"}}},
        {"left", [&] { panel->moveLeft(); }, 27, {{kChannelItem, "1"}}},
        {"right", [&] { panel->moveRight(); }, 28, {{kChannelItem, "1"}}},
        {"stop", [&] { panel->stop(); }, 44, {{kChannelItem, "1"}}},
        {"go to preset 4", [&] { panel->gotoPreset(4); }, 26, {{kChannelItem, "1"}, {88, "4"}}},
        // The recorder's service takes no preset 0: the command goes without one.
        {"go to preset 0", [&] { panel->gotoPreset(0); }, 26, {{kChannelItem, "1"}}},
        {"save preset 3", [&] { panel->setPreset(3); }, 37, {{kChannelItem, "1"}, {88, "3"}}},
        {"speed 2", [&] { panel->setSpeed(2); }, 50, {{kChannelItem, "1"}, {109, "2"}}},
    };
    // Drops anything recorded up to now, so the first row sees its own command only.
    newCommands();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.run();
        const std::vector<PtzCommand> sent = newCommands();
        // Exactly one command per call is required, and it must be in the record by the time the
        // call returns, as nothing here waits for it.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].request, row.request);
        EXPECT_EQ(sent[0].items, row.items);
    }
    EXPECT_EQ(panel->getIpRecord().speed.speed, 2);
}

TEST_F(PtzRequests, AFailedMoveIsReportedOnceAndTheStopStillGoes) {
    ASSERT_NO_FATAL_FAILURE(bind(kXyzM1));
    QSignalSpy errors(panel.get(), &IfPtzPanel::receiveError);
    newCommands();
    // Only request 29, the upward move, is answered with 500; the stop, request 44, keeps its
    // normal answer.
    ASSERT_NO_FATAL_FAILURE(choosePtzStatus(29, 500));

    panel->moveUp();
    ASSERT_EQ(errors.size(), 1);
    // The test fixes only that the reported code is not 1, not which code it is.
    EXPECT_NE(errors[0][0].toInt(), 1);
    panel->stop();

    EXPECT_EQ(errors.size(), 1);
    // The refused move is in the record as well, since the emulator notes the request whatever
    // status it answers with.
    EXPECT_EQ(newRequestNames(), (std::vector<int>{29, 44}));
}

TEST_F(PtzRequests, TheAnalogCameraGetsItsCommandsAndTheSpeedIsKeptInTheIpRecord) {
    ASSERT_NO_FATAL_FAILURE(bind(kAnalog));
    newCommands();

    panel->setSpeed(2);
    panel->zoomIn();
    panel->stop();

    const std::vector<PtzCommand> sent = newCommands();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].request, 50);
    EXPECT_EQ(sent[0].items, (Items{{kChannelItem, "0"}, {109, "2"}}));
    EXPECT_EQ(sent[1].request, 32);
    EXPECT_EQ(sent[2].request, 44);
    // Speed 2 went out for channel 0, yet it is the IP record that holds it while the analog
    // record stays at 1.
    EXPECT_EQ(panel->getIpRecord().speed.speed, 2);
    EXPECT_EQ(panel->getAnalogRecord().speed.speed, 1);
}

TEST_F(PtzRequests, WithoutABoundRecorderNothingIsSent) {
    const size_t before = ptzBodies().size();
    QSignalSpy errors(panel.get(), &IfPtzPanel::receiveError);

    // These calls come before any bind; the second group below runs after a bound recorder has
    // been cleared. Both must stay silent, without requests and without errors.
    panel->moveUp();
    panel->setSpeed(2);
    panel->setAutoPan(true);
    panel->setAutoPanGroups(1);
    panel->setAnalogConnection(PtzConnectionBlock{1, 2, 3, 4});

    ASSERT_NO_FATAL_FAILURE(bind(kXyzM1));
    const size_t bound = ptzBodies().size();
    panel->clearCurrentRecorder();
    panel->moveUp();
    panel->stop();
    panel->gotoPreset(1);
    panel->setPresetDwellTimes({});

    // Binding itself posts to the PTZ path, which shows that the record works and that the
    // unchanged count below means something.
    EXPECT_GT(bound, before);
    EXPECT_EQ(ptzBodies().size(), bound);
    EXPECT_EQ(errors.size(), 0);
    // The speed of 2 set while unbound has left no trace in the record.
    EXPECT_EQ(panel->getIpRecord().speed.speed, 3);
}

TEST_F(PtzRequests, AutoPanGroupsBecomeTheTourCellsAndNoneSwitchesAutoPanOff) {
    ASSERT_NO_FATAL_FAILURE(bind(kXyzM1));
    const std::string zeros(64, '0');

    panel->setAutoPanGroups(0);

    EXPECT_EQ(panel->getIpRecord().autoPan.autoPanOn, 0);
    // A stored line begins with the group and the uid, here group 5200003 for camera 1. An empty
    // mask writes two things: the auto-pan switch as 0 and all 64 tour cells as zeros.
    EXPECT_TRUE(storedPtz("5200003/1/38/type=9:0"));
    EXPECT_TRUE(storedPtz("5200003/1/6/number=64/unit=1:" + zeros));

    // Bit 0 of the mask is the first cell. Bits 0, 2 and 63 give "101", then 60 zeros, then "1",
    // 64 cells in all.
    panel->setAutoPanGroups((uint64_t{1} << 63) | 0b101);

    // A mask with groups in it does not turn auto-pan back on; that takes the setAutoPan call
    // below.
    EXPECT_EQ(panel->getIpRecord().autoPan.autoPanOn, 0);
    EXPECT_TRUE(storedPtz("5200003/1/6/number=64/unit=1:101" + std::string(60, '0') + "1"));
    EXPECT_TRUE(storedPtz("5200003/1/38/type=9:0"));

    panel->setAutoPan(true);
    // One call makes two entries, the flag under type 116 and the 45 under item 54.
    panel->setAutoPanRestore(true, 45);

    EXPECT_TRUE(storedPtz("5200003/1/38/type=9:1"));
    EXPECT_TRUE(storedPtz("5200003/1/38/type=116:1"));
    EXPECT_TRUE(storedPtz("5200003/1/54/type=9:45"));
}

TEST_F(PtzRequests, DwellTimesAndTheConnectionGoToTheBoundCamerasBlocks) {
    ASSERT_NO_FATAL_FAILURE(bind(kAnalog));
    // The braces zero every dwell time, so index 1 is the only one that differs from 0.
    std::array<int32_t, IfPtzPanel::kDwellTimes> dwellTimes{};
    dwellTimes[1] = 3;

    panel->setPresetDwellTimes(dwellTimes);
    // The first two fields end up in items 21 and 25 of group 5100002, and the second reads back
    // as the address.
    panel->setAnalogConnection(PtzConnectionBlock{1, 3, 0, 0});
    panel->setAutoPan(false);

    EXPECT_TRUE(storedPtz("5100003/0/36/index=1:3"));
    EXPECT_TRUE(storedPtz("5100002/0/21:1"));
    EXPECT_TRUE(storedPtz("5100002/0/25:3"));
    EXPECT_TRUE(storedPtz("5100004/0/38/type=9:0"));
    EXPECT_EQ(panel->getAnalogRecord().connection.address, 3);

    // The array still holds 3 at index 1. With the IP camera bound, the times go to group 5200002
    // under uid 1 instead of 5100003 under uid 0.
    ASSERT_NO_FATAL_FAILURE(bind(kXyzM1));
    dwellTimes[0] = 5;
    panel->setPresetDwellTimes(dwellTimes);
    // An IP camera has no connection block of its own: the analog one is written for its channel.
    panel->setAnalogConnection(PtzConnectionBlock{0, 7, 0, 0});

    EXPECT_TRUE(storedPtz("5200002/1/36/index=0:5"));
    // The group is the analog one, 5100002, but the uid is that of the bound IP camera.
    EXPECT_TRUE(storedPtz("5100002/1/25:7"));
}

} // namespace
} // namespace ptztest
