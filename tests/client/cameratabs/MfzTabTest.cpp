// The motorised focus and zoom tab: the action each button sends with the focus point, the visual range
// that converts the point, and the stop of a continuous zoom that waits for a busy camera service.
#include <QPushButton>
#include <QTest>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <thread>

#include "CameraTabFixture.h"
#include "WaitUntil.h"
#include "core/ServiceNumbers.h"
#include "setup/camera/UiCameraMfzForm.h"
#include "setup/camera/UiCameraPreviewDecorator.h"
#include "setup/camera/UiCameraPreviewScene.h"

namespace cameratabstest {
namespace {

// Checks how the lens buttons become camera writes and how the focus point travels between picture
// and scene. A test scripts the region and lens replies and enters the tab, which places the focus
// marker on the scene; button events then produce focus and zoom writes that sets() reads back as
// raw words. The range for converting the point comes from the capability file or from the
// camera's first region, so the tests vary both. The last test holds the camera service on a
// second thread to see that a stop is not lost.
constexpr int kGetMfz = 166;
constexpr int kSetMfz = 179;
constexpr int kGetRegions = 167;
constexpr int kFocusRegion = UiCameraMfzForm::kFocusRegion;

// Answers the region of interest query with the first region at that rectangle.
IpCamRoiBlock firstRegionAt(int64_t left, int64_t top, int64_t width, int64_t height) {
    // Copies the four values as raw 64-bit numbers into the slots from area[1] on and leaves
    // area[0] at zero. The region count stays 1 even for a rectangle of zeros, so such a reply
    // means a region without size, not a missing one.
    IpCamRoiBlock block{};
    block.regionCount = 1;
    const int64_t values[] = {left, top, width, height};
    std::memcpy(&block.regions[0].area[1], values, sizeof values);
    return block;
}

class MfzTab : public CameraTabFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CameraTabFixture::SetUp());
        form = std::make_unique<UiCameraMfzForm>(nullptr);
        form->setScene(&scene);
        // Keeps the bytes of each write at the full block size; sets() reads its words from them.
        keepCameraWrite(SettingExport::Action, kSetMfz, sizeof(IpCamFocusZoomBlock));
    }

    void enterWith(const char* file, const IpCamRoiBlock& regions, int32_t x, int32_t y) {
        // Both answers capture by value, because the camera may call them after this function has
        // returned and its arguments are gone. They must be in place before enter(), which
        // triggers the queries.
        answerCamera(SettingExport::Action, kGetRegions, 1, [regions](void*, void* record) {
            std::memcpy(record, &regions, sizeof regions);
        });
        answerCamera(SettingExport::Action, kGetMfz, 1, [x, y](void*, void* record) {
            auto* lens = static_cast<IpCamFocusZoomBlock*>(record);
            lens->focusPointX = x;
            lens->focusPointY = y;
        });
        enter(*form, reader(1, tabData(file)));
    }

    QPushButton* button(const std::string& name) const {
        return setuptest::namedChild<QPushButton>(*form, name.c_str());
    }

    // Action code, x and y of every set so far.
    std::vector<std::array<int32_t, 4>> sets() const {
        std::vector<std::array<int32_t, 4>> out;
        for (const SettingCall& call : callsOf(SettingExport::Action, kSetMfz)) {
            // The words lie at byte offsets 0, 4, 8 and 12. The first is the selector, which the
            // tests expect to be 1; the action code is at index 1 and the point at 2 and 3.
            out.push_back({wordAt(call.secondBytes, 0), wordAt(call.secondBytes, 4), wordAt(call.secondBytes, 8),
                           wordAt(call.secondBytes, 12)});
        }
        return out;
    }

    // Declared before the form, so it is destroyed after it; the form holds a pointer to this
    // scene.
    UiCameraPreviewScene scene;
    std::unique_ptr<UiCameraMfzForm> form;
};

// A button, whether it is pressed and released (else clicked) and the action codes it sends.
struct LensButton {
    // The codes are listed in the order in which they must be sent. For a held button the second
    // one is the stop that belongs to the release.
    const char* name;
    bool held;
    std::vector<int32_t> codes;
};

// The suite below has no name generator, so this text is what identifies the button in a failure.
void PrintTo(const LensButton& button, std::ostream* out) {
    *out << button.name;
}

class MfzTabButton : public MfzTab, public ::testing::WithParamInterface<LensButton> {};

TEST_P(MfzTabButton, SendsItsActionsWithTheFocusPointOfTheLastGet) {
    // An 800 x 600 visual range: the camera's (200, 150) is the scene's (100, 75).
    enterWith("MfzFixedRange.xml", firstRegionAt(0, 0, 0, 0), 200, 150);
    ASSERT_TRUE(form->isEnabled());
    ASSERT_EQ(scene.getRegionPoint(kFocusRegion), QPoint(100, 75));
    // The marker moves; only automatic focus takes it.
    scene.setRegionPoint(kFocusRegion, QPoint(150, 100));
    QPushButton* pressed = button(GetParam().name);

    if (GetParam().held) {
        QTest::mousePress(pressed, Qt::LeftButton);
        QTest::mouseRelease(pressed, Qt::LeftButton);
    } else {
        QTest::mouseClick(pressed, Qt::LeftButton);
    }

    // FocusPoint is the first code of automatic focus alone. Both of its writes carry the moved
    // marker, (150, 100) doubled to (300, 200); other buttons repeat the camera's own (200, 150).
    const bool autoFocus = GetParam().codes.front() == UiCameraMfzForm::FocusPoint;
    const std::vector<std::array<int32_t, 4>> sent = sets();
    ASSERT_EQ(sent.size(), GetParam().codes.size());
    for (size_t index = 0; index < sent.size(); ++index) {
        EXPECT_EQ(sent.at(index)[0], 1);
        EXPECT_EQ(sent.at(index)[1], GetParam().codes.at(index));
        EXPECT_EQ(sent.at(index)[2], autoFocus ? 300 : 200);
        EXPECT_EQ(sent.at(index)[3], autoFocus ? 200 : 150);
    }
    EXPECT_EQ(callsOf(SettingExport::Action, kSetMfz).front().handle, cameraService);
    EXPECT_FALSE(form->isModified());
}

INSTANTIATE_TEST_SUITE_P(
    MfzTab, MfzTabButton,
    ::testing::Values(LensButton{"continuousZoominButton", true, {1007, 1008}},
                      LensButton{"continuousZoomoutButton", true, {1009, 1010}},
                      LensButton{"autoFocusButton", false, {1004, 1001}},
                      LensButton{"focusNearButton", false, {1002}}, LensButton{"focusFarButton", false, {1003}},
                      LensButton{"stepZoominButton", false, {1005}}, LensButton{"stepZoomoutButton", false, {1006}},
                      LensButton{"resetButton", false, {1000}}));

// The range of 400 x 300 equals the scene's size, so the point passes through unchanged in both
// directions: (120, 80) stays (120, 80).
TEST_F(MfzTab, ALowerCaseFixedTakesTheRangeFromTheFirstRegion) {
    enterWith("MfzRangeFromRegion.xml", firstRegionAt(0, 0, 400, 300), 120, 80);

    EXPECT_EQ(scene.getRegionPoint(kFocusRegion), QPoint(120, 80));
    EXPECT_TRUE(scene.decoratorAt(kFocusRegion)->getDecoratorEnable());
    QTest::mouseClick(button("autoFocusButton"), Qt::LeftButton);

    const std::vector<std::array<int32_t, 4>> sent = sets();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back()[2], 120);
    EXPECT_EQ(sent.back()[3], 80);
}

TEST_F(MfzTab, TheFirstRegionsCornerIsTheOrigin) {
    enterWith("MfzRangeFromRegion.xml", firstRegionAt(100, 50, 800, 600), 500, 350);

    // The corner is subtracted before scaling: (500 - 100) / 2 = 200 and (350 - 50) / 2 = 150. On
    // the way out it is added again after scaling, 200 * 2 + 100 = 500, so the camera gets its own
    // point back.
    EXPECT_EQ(scene.getRegionPoint(kFocusRegion), QPoint(200, 150));
    form->on_autoFocusButton_clicked();

    EXPECT_EQ(sets().back()[2], 500);
    EXPECT_EQ(sets().back()[3], 350);
}

// A capability file and the region the camera answers; neither gives a usable lens.
struct UnusableLens {
    const char* file;
    int64_t regionWidth;
};

void PrintTo(const UnusableLens& lens, std::ostream* out) {
    *out << lens.file << " " << lens.regionWidth;
}

class MfzTabUnusable : public MfzTab, public ::testing::WithParamInterface<UnusableLens> {};

// Calls the slots directly, because a disabled button ignores the mouse and would hide a slot that
// sends without checking.
TEST_P(MfzTabUnusable, LeavesTheTabDisabledAndSendsNothing) {
    enterWith(GetParam().file, firstRegionAt(0, 0, GetParam().regionWidth, 300), 120, 80);

    EXPECT_FALSE(form->isEnabled());
    form->on_autoFocusButton_clicked();
    form->on_continuousZoominButton_pressed();
    form->on_resetButton_clicked();
    EXPECT_TRUE(sets().empty());
}

// The first case has a range of zero width to divide by; the second has a usable region, so only
// its capability file can disable the tab.
INSTANTIATE_TEST_SUITE_P(MfzTab, MfzTabUnusable,
                         ::testing::Values(UnusableLens{"MfzRangeFromRegion.xml", 0},
                                           UnusableLens{"MfzWithoutLens.xml", 400}));

TEST_F(MfzTab, AReaderOfAnotherProfileLeavesTheTabDisabled) {
    enter(*form, reader(3, tabData("StandardOneStream.xml")));

    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(callsOf(SettingExport::Action, kGetMfz).empty());
}

TEST_F(MfzTab, TheStopOfAContinuousZoomWaitsForABusyCameraService) {
    enterWith("MfzFixedRange.xml", firstRegionAt(0, 0, 0, 0), 200, 150);
    QTest::mousePress(button("continuousZoominButton"), Qt::LeftButton);
    // Declared before the thread that refers to it, and the thread is joined on both paths, so the
    // flag outlives its use.
    std::atomic<bool> held{false};
    std::thread holder([this, &held] {
        if (manager->getServiceHandle(a.dvrId, kCameraService, true) != nullptr) {
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            manager->returnServiceHandle(a.dvrId, kCameraService);
        }
    });
    const bool busy = testsupport::waitUntil([&held] { return held.load(); });
    // Joined before the assertion can return, since destroying a thread that is still joinable
    // ends the whole program.
    if (!busy) {
        holder.join();
    }
    ASSERT_TRUE(busy);

    // Happens while the other thread still holds the service for its 200 ms. A stop that gave up
    // on a busy service would leave only the start, 1007, in the list; two writes ending in 1008
    // show that it waited.
    QTest::mouseRelease(button("continuousZoominButton"), Qt::LeftButton);
    holder.join();

    const std::vector<std::array<int32_t, 4>> sent = sets();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back()[1], 1008);
}

} // namespace
} // namespace cameratabstest
