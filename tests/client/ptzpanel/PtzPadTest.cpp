// The PTZ pad's channel change, its buttons and lists, and what reaches the recorder's PTZ service.
#include <QSignalSpy>
#include <QTest>

#include "ModalBoxAnswerer.h"
#include "PtzPadFixture.h"
#include "interface/preview_playback/IfPtzPanel.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiPtzPresetSettingPanel.h"
#include "widgets/UiBaseWidget.h"

namespace ptztest {
namespace {

using Requests = std::vector<int>;

// Request numbers expected from newCommands(): a press gives the number of its move, the release
// gives kStop.
constexpr int kMoveUp = 29;
constexpr int kZoomIn = 32;
constexpr int kStop = 44;
constexpr int kGotoPreset = 26;
constexpr int kSetSpeed = 50;

using PtzPad = PtzPadFixture;

const char* const kTwelveButtons[] = {"btnUpLeft",   "btnUp",       "btnUpRight", "btnLeft",
                                      "btnRight",    "btnDownLeft", "btnDown",    "btnDownRight",
                                      "btnFocusIn",  "btnFocusOut", "btnZoomIn",  "btnZoomOut"};

// Each row sets another preset total, steers to the IP camera again and compares the lists with
// that total. The checks after the loop concern the speeds and buttons, which do not depend on the
// row.
TEST_F(PtzPad, AnIpCameraGetsItsPresetsAndGroupsOfFour) {
    const struct {
        const char* name;
        int total;
        int presets;
        QStringList groups;
    } rows[] = {
        {"six presets", 6, 6, {"1-4", "5-8"}},
        {"ten presets", 10, 10, {"1-4", "5-8", "9-12"}},
        // The 64 words of the tour and the group mask hold 256 presets.
        {"more than the tour holds", 300, 256, {}},
    };
    ASSERT_NO_FATAL_FAILURE(openPad());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The total must be in place before steer(), because the channel change is what fills the
        // lists from it.
        setTotalPresets(row.total);
        steer(kXyzM1, true);

        const QStringList presets = entries(combo("cbxPreset"));
        ASSERT_EQ(presets.size(), row.presets);
        EXPECT_EQ(presets.first(), "1");
        EXPECT_EQ(presets.last(), QString::number(row.presets));
        const QStringList groupTexts = groupEntries();
        // Rounds up to whole groups of four: 6 presets give (6 + 3) / 4 = 2 groups, 10 give 3 and
        // 256 give 64.
        ASSERT_EQ(groupTexts.size(), (row.presets + 3) / 4);
        if (!row.groups.isEmpty()) {
            // The last group keeps its full width even when presets run out, so six presets still
            // end with "5-8".
            EXPECT_EQ(groupTexts, row.groups);
        } else {
            // A row without listed groups has too many to spell out, so only its last one is
            // compared.
            EXPECT_EQ(groupTexts.last(), "253-256");
        }
        // The record selects groups 0 and 2 of the tour.
        EXPECT_TRUE(groups()->isItemChecked(0));
        EXPECT_FALSE(groups()->isItemChecked(1));
        // Group 2 starts at preset 9. With six presets there is no such entry, and asking for it
        // must give false.
        EXPECT_EQ(groups()->isItemChecked(2), groupTexts.size() > 2);
        EXPECT_TRUE(combo("cbxPreset")->isEnabled());
        EXPECT_TRUE(groups()->isEnabled());
    }
    // "PTZSpeedNum" 4 with the record's speed 3.
    EXPECT_EQ(entries(combo("cbxPanSpeed")), QStringList({"1", "2", "3", "4"}));
    // The index counts from 0, so speed 3 is entry 2.
    EXPECT_EQ(combo("cbxPanSpeed")->currentIndex(), 2);
    for (const char* name : {"btnUpLeft", "btnUpRight", "btnDownLeft", "btnDownRight"}) {
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    }
    for (const char* name : {"btnZoomIn", "btnZoomOut", "btnFocusIn", "btnFocusOut", "btnUp"}) {
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(button("btnAutopan")->isChecked());
    EXPECT_TRUE(button("btnAutopan")->isEnabled());
    // Filling the lists moved nothing.
    EXPECT_EQ(newCommands(), Requests{});
}

TEST_F(PtzPad, AChannelThatCannotBeSteeredDisablesThePad) {
    ASSERT_NO_FATAL_FAILURE(openPad());
    steer(kXyzM1);
    ASSERT_TRUE(container()->isEnabled());
    EXPECT_EQ(channelLabel()->text(), "2");

    // The label and the list must both keep the state of the channel steered to before.
    pad->onChangeChannel(0, kAnalog, false, false);
    EXPECT_EQ(channelLabel()->text(), "2") << "a change not meant for PTZ";
    EXPECT_EQ(combo("cbxPreset")->count(), 6);

    // The label shows the channel plus one, so -1 gives "0" while channel 1 gave "2" above.
    const struct {
        const char* name;
        int channel;
        QString label;
    } rows[] = {
        {"no camera on the port", -1, "0"},
        {"PTZ switched off", kPtzOff, "4"},
        {"not in the tree", kNotInTree, "10"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Going back to a working channel first fills the lists and enables the container.
        // Otherwise the disabled state checked below could be left over from the row before.
        steer(kXyzM1);
        ASSERT_TRUE(container()->isEnabled());

        steer(row.channel);

        EXPECT_EQ(channelLabel()->text(), row.label);
        EXPECT_FALSE(container()->isEnabled());
        EXPECT_EQ(combo("cbxPreset")->count(), 0);
        EXPECT_EQ(combo("cbxPanSpeed")->count(), 0);
        EXPECT_EQ(groups()->count(), 0);
    }
}

TEST_F(PtzPad, APressAndAReleaseSendOneMoveAndOneStop) {
    ASSERT_NO_FATAL_FAILURE(openPad());
    steer(kXyzM1);
    // Reading the commands here drops those already received, so the comparison below sees the
    // press and release alone.
    newCommands();

    QTest::mousePress(button("btnUp"), Qt::LeftButton);
    // The button is held for a while so that a move repeated during the hold would show up as an
    // extra command.
    QTest::qWait(300);
    QTest::mouseRelease(button("btnUp"), Qt::LeftButton);

    EXPECT_EQ(newCommands(), Requests({kMoveUp, kStop}));
}

TEST_F(PtzPad, AFailedMoveShowsOneWarningAndTheReleaseStillStops) {
    ASSERT_NO_FATAL_FAILURE(openPad());
    steer(kXyzM1);
    newCommands();
    ASSERT_NO_FATAL_FAILURE(choosePtzStatus(kMoveUp, 500));
    QSignalSpy errors(pad->findChild<IfPtzPanel*>(), &IfPtzPanel::receiveError);
    // Must exist before the press: the warning is modal and would otherwise hold up the test
    // inside the press.
    ModalBoxAnswerer answerer;

    QTest::mousePress(button("btnUp"), Qt::LeftButton);
    QTest::mouseRelease(button("btnUp"), Qt::LeftButton);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, "Warning");
    ASSERT_EQ(errors.size(), 1);
    // The expected text is looked up from the code carried by the error signal, so the box and the
    // signal must agree on the same error.
    EXPECT_EQ(answerer.boxes()[0].text, UiGlobalHolder::getInstance()->getErrorText(errors[0][0].toInt()));
    EXPECT_EQ(answerer.boxes()[0].buttons, QStringList{"OK"});
    // The emulator records the failed move too, so both numbers are expected.
    EXPECT_EQ(newCommands(), Requests({kMoveUp, kStop}));
    EXPECT_TRUE(container()->isEnabled());
    EXPECT_TRUE(pad->isEnabled());
}

TEST_F(PtzPad, ChoosingAPresetMovesThereOnlyWhenTheEntryChanges) {
    ASSERT_NO_FATAL_FAILURE(openPad());
    steer(kXyzM1);
    newCommands();
    QComboBox* presets = combo("cbxPreset");
    ASSERT_EQ(presets->currentIndex(), 0);

    // QComboBox emits no index change when the current index is set again, so no move to the
    // preset is requested.
    presets->setCurrentIndex(0);
    EXPECT_EQ(newCommands(), Requests{});

    presets->setCurrentIndex(2);
    ASSERT_EQ(newCommands(), Requests{kGotoPreset});
    const PtzCommand last = ptzCommands().back();
    // The entry at index 2 is preset 3 and is sent as "3". Item 14 carries the channel counted
    // from 0, so the channel labelled "2" is sent as "1".
    EXPECT_EQ(last.items, (std::vector<std::pair<int, std::string>>{{14, "1"}, {88, "3"}}));
}

TEST_F(PtzPad, ARemovedOrDisconnectedRecorderDisablesThePadAndPressesSendNothing) {
    ASSERT_NO_FATAL_FAILURE(openPad());
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "removed" : "disconnecting");
        // Steering again enables the pad that the previous pass left disabled.
        steer(kXyzM1, true);
        newCommands();
        const auto forget = [&](const QUuid& recorder) {
            removed ? pad->onReceiveDvrDeleted(recorder) : pad->onReceiveDvrDisconnected(recorder);
        };
        // A fresh id matches no known recorder, which shows that the pad compares ids before it
        // disables itself.
        forget(QUuid::createUuid());
        EXPECT_TRUE(container()->isEnabled()) << "another recorder";

        forget(session.recorder);

        EXPECT_FALSE(container()->isEnabled());
        // The slots are called directly because a disabled button gets no mouse events. This way
        // the handlers themselves are shown to send nothing.
        pad->on_btnUp_pressed();
        pad->on_btnUp_released();
        pad->on_btnZoomIn_pressed();
        EXPECT_EQ(newCommands(), Requests{});
    }
}

TEST_F(PtzPad, TheAnalogCameraOffersWhatTheRecordersFileOffers) {
    ASSERT_NO_FATAL_FAILURE(openPad());
    steer(kAnalog);

    for (const char* name : kTwelveButtons) {
        // QByteArray compares the characters; comparing the two const char pointers would compare
        // addresses.
        const bool offered = QByteArray(name) == "btnUp" || QByteArray(name) == "btnZoomIn";
        EXPECT_EQ(button(name)->isEnabled(), offered) << name;
    }
    QComboBox* speeds = combo("cbxPanSpeed");
    EXPECT_EQ(entries(speeds), QStringList({"Slow", "Normal", "Fast"}));
    EXPECT_EQ(speeds->currentIndex(), 0);
    EXPECT_EQ(entries(combo("cbxPreset")), QStringList({"1", "2"}));
    EXPECT_EQ(groupEntries(), QStringList{"1-2"});
    EXPECT_TRUE(groups()->isItemChecked(0));
    newCommands();

    speeds->setCurrentIndex(1);
    ASSERT_EQ(newCommands(), Requests{kSetSpeed});
    // The speed is sent as its position counted from 1, not as its text: "Normal" at index 1
    // becomes "2". The channel item is "0" for this camera.
    EXPECT_EQ(ptzCommands().back().items, (std::vector<std::pair<int, std::string>>{{14, "0"}, {109, "2"}}));

    QTest::mousePress(button("btnZoomIn"), Qt::LeftButton);
    QTest::mouseRelease(button("btnZoomIn"), Qt::LeftButton);
    EXPECT_EQ(newCommands(), Requests({kZoomIn, kStop}));
}

// The pad is opened without a settings file here. The next test passes one with operator rights
// and finds the same button enabled.
TEST_F(PtzPad, WithoutTheCameraSettingRightTheSettingsButtonIsDisabled) {
    ASSERT_NO_FATAL_FAILURE(openPad());
    steer(kXyzM1);
    EXPECT_FALSE(button("btnSetting")->isEnabled());
}

TEST_F(PtzPad, TheSettingsFrameKeepsThePadDisabledUntilItCloses) {
    ASSERT_NO_FATAL_FAILURE(
        openPad({"--setting-file", std::string(PTZ_PANEL_DATA) + "/operator-rights.txt"}));
    UiBaseWidget frame(nullptr, QStringLiteral(" PTZ Settings"), 0, false, 0);
    auto* settings = new UiPtzPresetSettingPanel(nullptr);
    frame.setContentWidget(settings);
    frame.hide();
    // The pad needs both the frame to show and the panel inside it before the settings button is
    // clicked.
    pad->attachSettingPanel(&frame, settings);
    pad->show();
    steer(kXyzM1);
    ASSERT_TRUE(button("btnSetting")->isEnabled());

    QTest::mouseClick(button("btnSetting"), Qt::LeftButton);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(pad->isEnabled());
    // A second click cannot reach the disabled pad; the frame stays as it is.
    pad->on_btnSetting_clicked();
    EXPECT_TRUE(frame.isVisible());

    // Closing the frame is what enables the pad again, so the pad has to notice the close and not
    // just the click that opened it.
    frame.close();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(pad->isEnabled());
}

TEST_F(PtzPad, ALanguageChangeSetsTheToolTipsAgain) {
    ASSERT_NO_FATAL_FAILURE(openPad());
    // Wrong and empty texts are planted first, so the checks pass only if the event handler writes
    // the tool tips anew.
    button("btnZoomIn")->setToolTip(QStringLiteral("stale"));
    channelLabel()->setToolTip(QString());

    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the stack
    // and the tool tips can be read right after.
    QCoreApplication::sendEvent(pad.get(), &change);

    EXPECT_EQ(button("btnZoomIn")->toolTip(), "Zoom In");
    EXPECT_EQ(channelLabel()->toolTip(), "Map to Channel");
}

} // namespace
} // namespace ptztest
