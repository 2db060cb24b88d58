// The motion detection tab: the level polling and when it stops, the windows' sliders against the
// capability, and which windows are drawn and written.
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "ModalBoxAnswerer.h"
#include "RegionTabFixture.h"
#include "setup/UiSetupSliderEditForm.h"
#include "setup/camera/UiCameraMotionDetectionForm.h"

namespace cameratabstest {
namespace {

// Drives the motion detection form against prepared camera replies and checks what the bars,
// sliders and overlays show and which record goes back. windowsOf builds a reply, enterWith
// registers it and opens the tab, and applied runs the apply slot and returns the record that went
// out. Replies have to be in place before the form is entered, because entering already asks for
// the levels. The timer's slot is called directly, so no test waits for the timer to fire.
constexpr int kMotionTabConfiguration = 1300000;

// One window as the camera reports it, with 0 for whatever a test leaves out. The area's first
// number says which window the area belongs to, and it need not match the window's place in the
// list.
struct Window {
    int32_t on = 0;
    int32_t sensitivity = 0;
    int32_t percentage = 0;
    int32_t level = 0;
    AreaValues area{};
};

// Slots beyond the given windows stay zero, so an empty list makes a reply with the windows off.
// The region count is 3 whatever the list's length. The list must fit the block's region array.
IpCamMotionDetectionBlock windowsOf(const std::vector<Window>& windows) {
    IpCamMotionDetectionBlock block{};
    block.selector = 1;
    block.regionCount = 3;
    for (size_t index = 0; index < windows.size(); ++index) {
        IpCamMotionRegion& region = block.regions[index];
        region.regionOn = windows.at(index).on;
        region.sensitivity = windows.at(index).sensitivity;
        region.percentage = windows.at(index).percentage;
        region.motionLevel = windows.at(index).level;
        setArea(region.area, windows.at(index).area);
    }
    return block;
}

class MotionDetectionTab : public RegionTabFixture {
protected:
    // ASSERT_NO_FATAL_FAILURE leaves SetUp when the base fixture has failed, so no form is built
    // on a half-prepared one. The timer belongs to the form, so the raw pointer is good only as
    // long as the form lives.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RegionTabFixture::SetUp());
        form = std::make_unique<UiCameraMotionDetectionForm>(nullptr);
        attach(*form);
        timer = setuptest::namedChild<QTimer>(*form, "fetchTimer");
    }

    void enterWith(const IpCamMotionDetectionBlock& reply, const char* file = "RegionTabs.xml",
                   bool analog = false) {
        // Both registrations come before enter, which sends the first query; a reply set
        // afterwards would miss it.
        answerWith(kGetMotionDetection, reply);
        keepCameraWrite(SettingExport::Action, kSetMotionDetection, sizeof(IpCamMotionDetectionBlock));
        enter(*form, reader(1, tabData(file), analog));
    }

    IpCamMotionDetectionBlock applied() {
        // Also without an edit, which leaves the button disabled.
        form->onApplyButtonClicked();
        return recordOf<IpCamMotionDetectionBlock>(sentWith(kSetMotionDetection));
    }

    std::vector<int> levels() const {
        std::vector<int> shown;
        for (const char* name : {"monitorBar1", "monitorBar2", "monitorBar3"}) {
            shown.push_back(setuptest::namedChild<QProgressBar>(*form, name)->value());
        }
        return shown;
    }
    UiSetupSliderEditForm* slider(const char* name) const {
        return setuptest::namedChild<UiSetupSliderEditForm>(*form, name);
    }
    // Comparing this count tells a new query from a mere repaint.
    size_t gets() const { return callsOf(SettingExport::Action, kGetMotionDetection).size(); }

    std::unique_ptr<UiCameraMotionDetectionForm> form;
    QTimer* timer = nullptr;
};

TEST_F(MotionDetectionTab, TheBarsCarryTheirPicturesAndShow24UntilFilled) {
    EXPECT_EQ(form->size(), QSize(478, 213));
    EXPECT_EQ(levels(), (std::vector<int>{24, 24, 24}));
    const QString style = setuptest::namedChild<QProgressBar>(*form, "monitorBar2")->styleSheet();
    EXPECT_TRUE(style.contains("background: url(./images/OutputVideoClip/progressbar-bottom.png)"))
        << style.toStdString();
    EXPECT_TRUE(style.contains("background-image: url(./images/OutputVideoClip/progressbar-up.png)"));
    EXPECT_EQ(setuptest::namedChild<QCheckBox>(*form, "region3Check")->styleSheet(),
              "color: rgb(0, 0, 255);");
    EXPECT_FALSE(timer->isActive());
}

TEST_F(MotionDetectionTab, ARefreshPollsTheLevelsEveryTenSecondsUntilTheTabIsLeft) {
    enterWith(windowsOf({{1, 0, 0, 11, {}}, {0, 0, 0, 22, {}}, {0, 0, 0, 33, {}}}));
    EXPECT_EQ(gets(), 1u);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 10000);
    // Levels go to the bars by slot, whether the window is on or not: windows 2 and 3 are off and
    // still show 22 and 33.
    EXPECT_EQ(levels(), (std::vector<int>{11, 22, 33}));

    // Each level differs from the first reply, so a bar that was not updated would be noticed.
    answerWith(kGetMotionDetection, windowsOf({{1, 0, 0, 40, {}}, {0, 0, 0, 150, {}}, {0, 0, 0, 0, {}}}));
    form->onFetchTimerTimeout();
    EXPECT_EQ(gets(), 2u);
    // A level beyond the bar's scale fills it.
    EXPECT_EQ(levels(), (std::vector<int>{40, 100, 0}));

    // A failed reply writes nothing into the cleared record.
    answerWith(kGetMotionDetection, std::vector<uint8_t>{}, 0);
    form->onFetchTimerTimeout();
    EXPECT_EQ(gets(), 3u);
    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 0}));

    // Leaving the tab stops the timer, and a refresh alone starts it again without another enter.
    form->deactivate();
    EXPECT_FALSE(timer->isActive());
    form->refresh();
    EXPECT_TRUE(timer->isActive());
}

TEST_F(MotionDetectionTab, AnAnalogModelShowsNoLevelsAndIsNotPolled) {
    // This query is answered without filling its record.
    answer(SettingExport::Get, kMotionTabConfiguration, 1, [](void*, void*) {});
    // The reply carries level 60 on purpose: bars at 0 then mean that the level is not shown, not
    // that there was none.
    enterWith(windowsOf({{1, 0, 0, 60, {}}}), "RegionTabsFixed.xml", true);

    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(imageRequests.isEmpty());
}

TEST_F(MotionDetectionTab, ARefreshThatDisablesTheTabStopsThePolling) {
    enterWith(windowsOf({}));
    ASSERT_TRUE(timer->isActive());
    // The picture is taken away only once the timer runs, so the refresh has something to stop.
    // The count staying at 1 shows that this refresh did not ask for the levels again.
    pictureAvailable = false;

    form->refresh();

    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(gets(), 1u);
}

TEST_F(MotionDetectionTab, AWindowOffKeepsTheCapabilityDefaultsAfterRefreshAndCancel) {
    enterWith(windowsOf({{1, 3, 40, 0, {1, 0, 0, 128, 72}}, {0, 8, 90, 0, {2, 0, 0, 128, 72}}}));
    EXPECT_EQ(slider("sensitivity1SEWidget")->getValue(), 3);
    EXPECT_EQ(slider("percentage1SEWidget")->getValue(), 40);
    // Window 2 is off, so the camera's 8 and 90 give way to the capability's 5 and 30.
    EXPECT_EQ(slider("sensitivity2SEWidget")->getValue(), 5);
    // The slider's position runs one above the value it stands for: value 5 sits at position 6.
    EXPECT_EQ(slider("sensitivity2SEWidget")->getSlider()->value(), 6);
    EXPECT_EQ(slider("percentage2SEWidget")->getValue(), 30);
    EXPECT_FALSE(form->isModified());

    // Both kinds of window are moved, so cancel has to bring back a capability default in window 2
    // and a camera value in window 1.
    slider("sensitivity2SEWidget")->getSlider()->setValue(9);
    slider("sensitivity1SEWidget")->getSlider()->setValue(9);
    EXPECT_TRUE(form->isModified());
    click(*form, "cancelButton");

    EXPECT_EQ(slider("sensitivity1SEWidget")->getValue(), 3);
    EXPECT_EQ(slider("sensitivity2SEWidget")->getValue(), 5);
    EXPECT_FALSE(form->isModified());
}

// The capability limits how many windows are drawn, not how many are written: window 3 gets no
// overlay, yet its area, on word and sensitivity go out as they came.
TEST_F(MotionDetectionTab, TwoWindowsOfTheCapabilityDrawTwoAndTheThirdBoxStillWrites) {
    const AreaValues third = {3, 640, 360, 320, 180};
    enterWith(windowsOf({{1, 2, 50, 0, {1, 320, 180, 640, 360}},
                         {1, 4, 60, 0, {2, 0, 0, 128, 72}},
                         {1, 6, 70, 0, third}}),
              "RegionTabsFewer.xml");
    EXPECT_TRUE(overlayShown(1));
    EXPECT_TRUE(overlayShown(2));
    EXPECT_FALSE(overlayShown(3));
    // Percentage is disabled by its item: its field keeps what the camera sent.
    EXPECT_FALSE(slider("percentage1SEWidget")->isEnabled());
    slider("sensitivity1SEWidget")->getSlider()->setValue(10);

    const IpCamMotionDetectionBlock sent = applied();
    EXPECT_EQ(areaOf(sent.regions[0].area), (AreaValues{1, 320, 180, 640, 360}));
    EXPECT_EQ(areaOf(sent.regions[1].area), (AreaValues{2, 0, 0, 128, 72}));
    EXPECT_EQ(areaOf(sent.regions[2].area), third);
    EXPECT_EQ(sent.regions[2].regionOn, 1);
    // Position 10 was set, and the position is one above the value, so 9 is sent.
    EXPECT_EQ(sent.regions[0].sensitivity, 9);
    EXPECT_EQ(sent.regions[0].percentage, 50);
    EXPECT_EQ(sent.regions[1].percentage, 60);
    EXPECT_EQ(sent.regions[2].sensitivity, 6);
}

TEST_F(MotionDetectionTab, ApplyWritesTheWindowsAndKeepsTheLevelsOfTheLastAsk) {
    enterWith(windowsOf({{1, 2, 50, 17, {3, 320, 180, 640, 360}}}));
    click(*form, "region2Check");
    ModalBoxAnswerer answerer;

    const IpCamMotionDetectionBlock sent = applied();
    EXPECT_EQ(sent.selector, 1);
    EXPECT_EQ(sent.regionCount, 3);
    // The level goes back as the reply brought it, here 17.
    EXPECT_EQ(sent.regions[0].motionLevel, 17);
    // An area is placed by its own first number, not by its slot: the one numbered 3 arrived in
    // slot 0 and leaves in slot 2. Window 1, left without an area, sends 0, 0, 160, 120.
    EXPECT_EQ(areaOf(sent.regions[0].area), (AreaValues{1, 0, 0, 160, 120}));
    EXPECT_EQ(areaOf(sent.regions[2].area), (AreaValues{3, 320, 180, 640, 360}));
    EXPECT_EQ(sent.regions[1].regionOn, 1);
    // Window 2 came with zeros and was switched on by hand; it starts from the capability's 5 and
    // 30, not from those zeros.
    EXPECT_EQ(sent.regions[1].sensitivity, 5);
    EXPECT_EQ(sent.regions[1].percentage, 30);
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

} // namespace
} // namespace cameratabstest
