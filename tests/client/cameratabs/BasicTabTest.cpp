// The basic tab: the adjustment ranges by capability and protocol, what an apply sends on each path, and
// the keyboard buttons of the tabs.
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cstring>
#include <functional>
#include <ostream>
#include <future>
#include <thread>

#include "CameraTabFixture.h"
#include "ModalBoxAnswerer.h"
#include "core/ServiceNumbers.h"
#include "setup/UiSetupSliderEditForm.h"
#include "setup/camera/UiCameraBasicForm.h"
#include "setup/camera/UiCameraExposureForm.h"
#include "setup/camera/UiCameraPreferenceForm.h"
#include "setup/camera/UiCameraStreamForm.h"

namespace cameratabstest {
namespace {

// An advanced camera is read and written with the two actions 170 and 183. The other profiles use
// a Get of 2120001 and a Set of 2120000, so a test can tell from the recorded calls which path an
// apply took.
constexpr int kGetVideoAdjust = 170;
constexpr int kSetVideoAdjust = 183;
constexpr int kIpCameraHead = 2120001;
constexpr int kIpCameraGroup = 2120000;

class BasicTab : public CameraTabFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CameraTabFixture::SetUp());
        form = std::make_unique<UiCameraBasicForm>(nullptr);
    }

    UiSetupSliderEditForm* editor(const char* name) const {
        return setuptest::namedChild<UiSetupSliderEditForm>(*form, name);
    }
    UiSetupSliderEditForm* brightness() const { return editor("videoAdjBrightSEWidget"); }

    // The advanced camera reports these levels.
    void enterAdvanced(int32_t brightness, int32_t contrast) {
        // Both scripts must stand before enter(), whose refresh already reads the levels. Profile
        // kind 1 picks the advanced reader and with it the action path.
        answerCamera(SettingExport::Action, kGetVideoAdjust, 1, [=](void*, void* record) {
            auto* levels = static_cast<CameraVideoAdjustBlock*>(record);
            levels->brightness = brightness;
            levels->contrast = contrast;
        });
        keepCameraWrite(SettingExport::Action, kSetVideoAdjust, sizeof(CameraVideoAdjustBlock));
        enter(*form, reader(1, tabData("BasicAdvanced.xml")));
    }

    // The recorder's IP-camera block of the camera holds this brightness.
    void enterStandard(int profileKind, const QString& path, int32_t brightness) {
        // The brightness is the level as the record stores it, not the slider's value; the two
        // differ by the slider's minimum.
        answerCamera(SettingExport::Get, kIpCameraHead, 1, [=](void*, void* block) {
            static_cast<CameraVideoAdjustBlock*>(block)->brightness = brightness;
        });
        keepCameraWrite(SettingExport::Set, kIpCameraGroup, sizeof(CameraVideoAdjustBlock));
        enter(*form, reader(profileKind, path));
    }

    // Moves the brightness slider with its keys, as the operator does.
    void pageUp(int times) {
        // The tests count on a page step of 10, the QSlider default: two presses take 50 to 70.
        QSlider* slider = brightness()->getSlider();
        slider->setFocus();
        for (int press = 0; press < times; ++press) {
            QTest::keyClick(slider, Qt::Key_PageUp);
        }
    }

    void clickApply() {
        // Clicking the real button also covers its connection to the form, which a direct call of
        // the slot would miss.
        QTest::mouseClick(setuptest::namedChild<QPushButton>(*form, "applyButton"), Qt::LeftButton);
    }

    std::unique_ptr<UiCameraBasicForm> form;
};

TEST_F(BasicTab, AnAdvancedCameraShowsItsLevelsAndSendsTheMovedOne) {
    enterAdvanced(50, 7);
    EXPECT_EQ(brightness()->getSlider()->minimum(), 0);
    EXPECT_EQ(brightness()->getSlider()->maximum(), 100);
    EXPECT_EQ(brightness()->getSlider()->value(), 50);
    EXPECT_EQ(editor("videoAdjHueSEWidget")->getSlider()->value(), -20);
    EXPECT_FALSE(editor("videoAdjContrastSEWidget")->isEnabled());
    EXPECT_FALSE(form->isModified());
    EXPECT_TRUE(setuptest::namedChild<QWidget>(*form, "audioAdjGroupBox")->isHidden());
    pageUp(2);
    EXPECT_TRUE(form->isModified());
    // Without an answerer an unexpected modal box would hold up the click; with it, the test can
    // go on and report the box.
    ModalBoxAnswerer answerer;

    clickApply();

    const std::vector<SettingCall> sets = callsOf(SettingExport::Action, kSetVideoAdjust);
    // A fatal check, since the lines below index the first call.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].handle, cameraService);
    EXPECT_EQ(wordAt(sets[0].secondBytes, 0), 1);
    // The kept copy is read as 32-bit words, with brightness at byte 4 and contrast at byte 8. The
    // start value 50 plus two page steps of 10 gives 70.
    EXPECT_EQ(wordAt(sets[0].secondBytes, 4), 70);
    // The disabled contrast editor sends what the camera reported.
    EXPECT_EQ(wordAt(sets[0].secondBytes, 8), 7);
    EXPECT_FALSE(form->isModified());
    EXPECT_TRUE(answerer.boxes().isEmpty());
}

struct RangeCase {
    const char* name;
    const char* file;
    const char* protocol;
    int minimum;
    int maximum;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const RangeCase& range, std::ostream* out) {
    *out << range.name;
}

class BasicTabRanges : public BasicTab, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(BasicTabRanges, ComeFromTheStandardOrOnvifItemsWhileTheLevelStaysInTheCameraRecord) {
    // The protocol is set before the form is entered, because the refresh chooses the range from
    // it.
    setProtocol(GetParam().protocol);
    enterStandard(3, tabData(GetParam().file), 12);
    EXPECT_EQ(brightness()->getSlider()->minimum(), GetParam().minimum);
    EXPECT_EQ(brightness()->getSlider()->maximum(), GetParam().maximum);
    // The slider shows its minimum plus the stored level, and an apply takes the minimum off
    // again. With a range of -40 to 40 the level 12 shows as -28; one page step makes it -18,
    // which is stored as -18 + 40 = 22. With a minimum of 0 both numbers are the same, 12 and then
    // 22.
    EXPECT_EQ(brightness()->getSlider()->value(), GetParam().minimum + 12);
    EXPECT_FALSE(form->isModified());
    pageUp(1);

    clickApply();

    const std::vector<SettingCall> sets = callsOf(SettingExport::Set, kIpCameraGroup);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].handle, cameraService);
    EXPECT_EQ(sets[0].first, &camera());
    // The call gets pointers into the page's own record: its start, and the adjustment block 2376
    // bytes further on. A change to the record's layout before that block breaks this check.
    EXPECT_EQ(sets[0].second, reinterpret_cast<char*>(&camera()) + 2376);
    EXPECT_EQ(wordAt(sets[0].secondBytes, 4), 22);
    EXPECT_EQ(camera().ip.videoAdjust.brightness, 22);
    EXPECT_FALSE(form->isModified());
}

// The first and last cases share a file and differ in the protocol alone, which shows that ONVIF
// overrides the camera's own ranges. The middle case keeps the protocol and gets the ONVIF range
// from its file.
INSTANTIATE_TEST_SUITE_P(BasicTab, BasicTabRanges,
                         ::testing::Values(RangeCase{"standardItems", "StandardOwnRanges.xml", "P", 0, 100},
                                           RangeCase{"useOnvif", "StandardUseOnvif.xml", "P", -40, 40},
                                           RangeCase{"onvifProtocol", "StandardOwnRanges.xml", "ONVIF", -40, 40}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

TEST_F(BasicTab, ACameraWithoutProfileSendsNothingYetIsNoLongerModified) {
    // Kind 4 falls through to the standard reader in reader(). The form is then marked as modified
    // by hand, so that the apply has a mark to clear.
    enter(*form, reader(4, QStringLiteral("0")));
    form->onContentModified();

    clickApply();

    EXPECT_TRUE(callsOf(SettingExport::Set, kIpCameraGroup).empty());
    EXPECT_TRUE(callsOf(SettingExport::Action, kSetVideoAdjust).empty());
    EXPECT_FALSE(form->isModified());
}

TEST_F(BasicTab, ABusyCameraServiceShowsTheBusyTextAndKeepsTheMark) {
    enterAdvanced(50, 7);
    pageUp(1);
    // The two promises fix the order: "held" reports that the other thread has the camera service,
    // and "release" keeps it there until the click is over. Without the first wait the apply could
    // get the service before the thread does.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        manager->getServiceHandle(a.dvrId, kCameraService, true);
        held.set_value();
        release.get_future().wait();
        manager->returnServiceHandle(a.dvrId, kCameraService);
    });
    held.get_future().wait();
    ModalBoxAnswerer answerer;

    clickApply();

    // The release comes before join(), which would otherwise wait forever. Both come before the
    // fatal check, because leaving the test with a joinable std::thread ends the program.
    release.set_value();
    holder.join();
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, "Caution");
    EXPECT_EQ(answerer.boxes().first().text, "Server is busy, please wait and apply the configuration again.");
    EXPECT_TRUE(callsOf(SettingExport::Action, kSetVideoAdjust).empty());
    EXPECT_TRUE(form->isModified());
}

TEST_F(BasicTab, CancelReadsTheLevelsAgain) {
    enterAdvanced(50, 7);
    pageUp(1);

    QTest::mouseClick(setuptest::namedChild<QPushButton>(*form, "cancelButton"), Qt::LeftButton);

    EXPECT_EQ(brightness()->getSlider()->value(), 50);
    // The first read came from entering the form and the second from Cancel; the slider falls back
    // from 60 to the reported 50.
    EXPECT_EQ(callsOf(SettingExport::Action, kGetVideoAdjust).size(), 2u);
    EXPECT_FALSE(form->isModified());
}

// The keyboard button of each tab with Apply and Cancel reaches the registered main window.
struct KeyboardTab {
    const char* name;
    // A factory and not a widget, because GoogleTest generates the parameters when it registers
    // the tests, before SetUp() has registered the main window.
    std::function<std::unique_ptr<UiCameraBaseTabWidget>()> make;
};

void PrintTo(const KeyboardTab& tab, std::ostream* out) {
    *out << tab.name;
}

class TabKeyboardButton : public CameraTabFixture, public ::testing::WithParamInterface<KeyboardTab> {};

TEST_P(TabKeyboardButton, ShowsTheMainWindowsKeyboard) {
    // The tab is not handed a camera or a reader, so its keyboard button has to work without
    // either.
    const std::unique_ptr<UiCameraBaseTabWidget> tab = GetParam().make();
    auto* button = setuptest::namedChild<QPushButton>(*tab, "keyboardButton");
    EXPECT_FALSE(button->icon().isNull());

    QTest::mouseClick(button, Qt::LeftButton);

    // The window is a fixture member and so new for each test, which is why exactly one call is
    // expected.
    EXPECT_EQ(keyboardWindow.keyboardCalls, 1);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(
    CameraTabs, TabKeyboardButton,
    ::testing::Values(KeyboardTab{"basic", [] { return std::make_unique<UiCameraBasicForm>(nullptr); }},
                      KeyboardTab{"stream", [] { return std::make_unique<UiCameraStreamForm>(nullptr); }},
                      KeyboardTab{"exposure", [] { return std::make_unique<UiCameraExposureForm>(nullptr); }},
                      KeyboardTab{"preference", [] { return std::make_unique<UiCameraPreferenceForm>(nullptr); }}),
    [](const ::testing::TestParamInfo<KeyboardTab>& info) { return info.param.name; });

} // namespace
} // namespace cameratabstest
