// The exposure tab: the level, shutter and gain choices of the capability, the modes that a measured area
// leaves out, and the customised rectangle between the camera's picture, the preview scene and the record.
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <cstring>
#include <ostream>

#include "CameraTabFixture.h"
#include "ModalBoxAnswerer.h"
#include "setup/UiSetupSliderEditForm.h"
#include "setup/UiSetupSliderEditForm2.h"
#include "setup/camera/UiCameraExposureForm.h"
#include "setup/camera/UiCameraPreviewDecorator.h"
#include "setup/camera/UiCameraPreviewScene.h"

namespace cameratabstest {
namespace {

// Drives the exposure form with real clicks and checks its widgets, the region in the preview
// scene and the bytes it writes. A test first registers a camera record through enterWith, which
// then enters the form; clicks change the choices, and sentRecord gives back the one record
// written by Apply, read at fixed byte offsets. The fixture also plays the page: its handler for
// showImage logs the request and supplies the picture. Scene region 1 carries the customised
// rectangle, so checks compare scene units on one side and picture pixels on the other.
constexpr int kGetExposure = 162;
constexpr int kSetExposure = 175;
constexpr int kRefusedExposureCode = 4001503;

// Copies the bytes because an offset into a byte vector need not be aligned for an int64_t. A slot
// that would run past the end reads as 0, so an expected 0 means something only for a record long
// enough to hold the slot.
int64_t int64At(const std::vector<uint8_t>& bytes, size_t offset) {
    int64_t value = 0;
    if (offset + sizeof value <= bytes.size()) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    }
    return value;
}

// A record of that area and mode, level 3, shutter 4, gain 20, and that customised rectangle.
IpCamExposureBlock exposureRecord(int area, int mode, const std::array<int64_t, 4>& rectangle = {}) {
    // Value initialisation zeroes what is not set below, so a value that turns up elsewhere in a
    // sent record did not come from here.
    IpCamExposureBlock block{};
    block.exposureArea = area;
    block.exposureMode = mode;
    block.exposureLevel = 3;
    block.maximumShutter = 4;
    block.gainControl = 20;
    // The rectangle starts at index 1 of customArea and index 0 stays zero. The tests find the
    // four values again at offsets 40, 48, 56 and 64 of the sent record, as x, y, width and
    // height.
    std::memcpy(&block.customArea[1], rectangle.data(), sizeof(int64_t) * rectangle.size());
    return block;
}

class ExposureTab : public CameraTabFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CameraTabFixture::SetUp());
        form = std::make_unique<UiCameraExposureForm>(nullptr);
        form->setScene(&scene);
        // The page answers showImage(true) with the camera's picture before the emit returns.
        QObject::connect(form.get(), &UiCameraBaseTabWidget::showImage, form.get(), [this](bool shown) {
            // Requests to hide the picture are logged too, so a test can compare the whole list;
            // only a request to show it supplies the image.
            imageRequests << shown;
            if (shown) {
                form->setRegionImageData(&image);
            }
        });
    }

    void enterWith(const IpCamExposureBlock& block, const char* file = "ExposureTab.xml") {
        // Both answers have to be in place before enter(), which makes the form ask for its
        // record. The lambda holds its own copy of the block, since it is called after this
        // parameter's scope could have ended.
        answerCamera(SettingExport::Action, kGetExposure, 1,
                     [block](void*, void* record) { std::memcpy(record, &block, sizeof block); });
        keepCameraWrite(SettingExport::Action, kSetExposure, sizeof(IpCamExposureBlock));
        enter(*form, reader(1, tabData(file)));
    }

    template <typename Widget> Widget* child(const char* name) const {
        return setuptest::namedChild<Widget>(*form, name);
    }
    QRadioButton* radio(const char* name) const { return child<QRadioButton>(name); }
    UiSetupSliderEditForm2* level() const { return child<UiSetupSliderEditForm2>("ExposureLevelwidget"); }
    UiSetupSliderEditForm2* shutter() const { return child<UiSetupSliderEditForm2>("MaxShutlerwidget"); }
    UiSetupSliderEditForm* gain() const { return child<UiSetupSliderEditForm>("GainControlwidget"); }
    bool regionShown() const { return scene.decoratorAt(1)->getDecoratorEnable(); }

    // Clicks near the button's left end, where a radio button or check box has its indicator.
    void click(const char* name) {
        // QAbstractButton is the common base of radio and push buttons, so the same helper also
        // presses Apply and Cancel.
        auto* button = child<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Expects exactly one write. The check is an EXPECT because a gtest ASSERT cannot be used in a
    // function that returns a value; without a write the result is empty instead of a read from an
    // empty list.
    std::vector<uint8_t> sentRecord() const {
        const std::vector<SettingCall> sets = callsOf(SettingExport::Action, kSetExposure);
        EXPECT_EQ(sets.size(), 1u);
        return sets.empty() ? std::vector<uint8_t>{} : sets.back().secondBytes;
    }

    UiCameraPreviewScene scene;
    // With this size a scene unit is 4.8 picture pixels across (480 / 100) and 3.6 down (270 /
    // 75), the factors behind the rectangles expected below.
    RegionImageRecord image{1920, 1080, 0, 0, 0, nullptr};
    QList<bool> imageRequests;
    // Declared last so that it is destroyed first, while the scene, the image and the request log
    // it works with still exist.
    std::unique_ptr<UiCameraExposureForm> form;
};

TEST_F(ExposureTab, TheCapabilityListsNameTheLevelAndShutterPositions) {
    enterWith(exposureRecord(1, 1));

    EXPECT_EQ(level()->getSlider()->minimum(), 1);
    EXPECT_EQ(level()->getSlider()->maximum(), 5);
    EXPECT_EQ(shutter()->getSlider()->minimum(), 1);
    EXPECT_EQ(shutter()->getSlider()->maximum(), 4);
    // Slider positions count from 1 into the capability's list: level 3 of 5 reads "0", and
    // shutter 4, the last position, reads "1/250".
    EXPECT_EQ(level()->getEditWidget()->text(), "0");
    EXPECT_EQ(shutter()->getEditWidget()->text(), "1/250");
    EXPECT_EQ(gain()->getSlider()->minimum(), 0);
    EXPECT_EQ(gain()->getSlider()->maximum(), 100);
    EXPECT_EQ(gain()->getSlider()->value(), 20);
    for (QWidget* field :
         {static_cast<QWidget*>(level()->getEditWidget()), static_cast<QWidget*>(shutter()->getEditWidget()),
          static_cast<QWidget*>(gain()->getEditWidget())}) {
        EXPECT_EQ(field->minimumWidth(), 80);
        EXPECT_EQ(field->maximumWidth(), 80);
    }
    EXPECT_TRUE(child<QGroupBox>("Exposure_Box")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>("ExposureArea_Box")->isEnabled());
    EXPECT_FALSE(form->isModified());

    // One key press moves the level from 3 to 4, whose text is "+1". Loading the record left the
    // form unmodified, so the mark comes from this input.
    level()->getSlider()->setFocus();
    QTest::keyClick(level()->getSlider(), Qt::Key_Right);
    EXPECT_EQ(level()->getEditWidget()->text(), "+1");
    EXPECT_TRUE(form->isModified());
}

TEST_F(ExposureTab, ACameraWithoutExposureHasBothBoxesDisabled) {
    // The record is the same as in the test above; the capability file alone makes the difference.
    enterWith(exposureRecord(1, 1), "ExposureNotOffered.xml");

    EXPECT_FALSE(child<QGroupBox>("Exposure_Box")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>("ExposureArea_Box")->isEnabled());
}

TEST_F(ExposureTab, MissingListsLeaveTheSlidersAtTheirOnePositionWithoutText) {
    enterWith(exposureRecord(1, 2), "ExposureWithoutLists.xml");

    for (UiSetupSliderEditForm2* editor : {level(), shutter()}) {
        // The range 1 to 0, which a slider keeps as its single position 1.
        EXPECT_EQ(editor->getSlider()->minimum(), 1);
        EXPECT_EQ(editor->getSlider()->maximum(), 1);
        EXPECT_EQ(editor->getEditWidget()->text(), "");
    }
}

TEST_F(ExposureTab, TheModeDecidesWhichEditorsAreEnabled) {
    // Mode 1 is automatic and leaves just the level editable; mode 2 is manual and swaps it for
    // shutter and gain.
    enterWith(exposureRecord(1, 1));
    EXPECT_TRUE(level()->isEnabled());
    EXPECT_FALSE(shutter()->isEnabled());
    EXPECT_FALSE(gain()->isEnabled());

    click("ModeManualButton");

    EXPECT_FALSE(level()->isEnabled());
    EXPECT_TRUE(shutter()->isEnabled());
    EXPECT_TRUE(gain()->isEnabled());
    EXPECT_TRUE(form->isModified());
}

class ExposureTabMeasuredArea : public ExposureTab, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExposureTabMeasuredArea, LeavesManualExposureOutUntilTheEntireScreenIsChosen) {
    enterWith(exposureRecord(1, 2));
    ASSERT_TRUE(radio("ModeManualButton")->isChecked());
    ASSERT_TRUE(radio("ModeManualButton")->isEnabled());

    click(GetParam());

    EXPECT_TRUE(radio("ModeAutoButton")->isChecked());
    EXPECT_FALSE(radio("ModeManualButton")->isEnabled());
    EXPECT_TRUE(level()->isEnabled());
    EXPECT_FALSE(shutter()->isEnabled());
    // Forgets the requests made so far, so the list compared below holds just what returning to
    // the entire screen causes.
    imageRequests.clear();

    click("EntireScreenButton");

    EXPECT_TRUE(radio("ModeManualButton")->isEnabled());
    EXPECT_FALSE(regionShown());
    EXPECT_EQ(imageRequests, QList<bool>{false});
}

INSTANTIATE_TEST_SUITE_P(ExposureTab, ExposureTabMeasuredArea,
                         ::testing::Values("CustomizetButton", "BacklightCompensationButton"));

TEST_F(ExposureTab, ARecordOfACustomisedAreaInManualModeShowsBothCheckedAndManualDisabled) {
    // Loading keeps the recorded mode even though the area disables its button. Clicking the same
    // area, as in the test above, switches the mode to automatic instead.
    enterWith(exposureRecord(2, 2));

    EXPECT_TRUE(radio("CustomizetButton")->isChecked());
    EXPECT_TRUE(radio("ModeManualButton")->isChecked());
    EXPECT_FALSE(radio("ModeManualButton")->isEnabled());
    EXPECT_FALSE(form->isModified());
}

TEST_F(ExposureTab, CustomizeProposesAQuarterOfThePictureAndApplySendsItInCameraPixels) {
    enterWith(exposureRecord(1, 1));
    imageRequests.clear();

    click("CustomizetButton");

    EXPECT_EQ(imageRequests, QList<bool>{true});
    EXPECT_TRUE(regionShown());
    // The proposal is a quarter of the picture along each side: 100 * 4.8 = 480 and 75 * 3.6 =
    // 270, the width and height sent below.
    EXPECT_EQ(scene.getRegionRect(1), QRect(0, 0, 100, 75));
    ModalBoxAnswerer answerer;

    click("applyButton");

    const std::vector<uint8_t> sent = sentRecord();
    // Checked first because int64At gives 0 for a slot beyond the end, which is also the value
    // expected for x and y.
    ASSERT_EQ(sent.size(), sizeof(IpCamExposureBlock));
    EXPECT_EQ(wordAt(sent, 0), 1);
    EXPECT_EQ(wordAt(sent, 4), 2);
    EXPECT_EQ(wordAt(sent, 8), 1);
    EXPECT_EQ(int64At(sent, 40), 0);
    EXPECT_EQ(int64At(sent, 48), 0);
    EXPECT_EQ(int64At(sent, 56), 480);
    EXPECT_EQ(int64At(sent, 64), 270);
    EXPECT_EQ(callsOf(SettingExport::Action, kSetExposure).back().handle, cameraService);
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

TEST_F(ExposureTab, AStoredRectangleIsShownAndGoesBackTruncatedTowardZero) {
    enterWith(exposureRecord(2, 1, {480, 270, 960, 540}));
    EXPECT_TRUE(regionShown());
    // 480 / 4.8 = 100 and 270 / 3.6 = 75 for the corner, 960 / 4.8 = 200 and 540 / 3.6 = 150 for
    // the size.
    EXPECT_EQ(scene.getRegionRect(1), QRect(100, 75, 200, 150));
    // One scene unit in: 4.8 and 3.6 picture pixels, which rounding would make 5 and 4.
    scene.setRegionRect(1, QRect(QPoint(1, 1), QPoint(100, 75)));
    // The rectangle was set from code and not dragged, so the test calls the form's change handler
    // itself.
    form->onContentModified();

    click("applyButton");

    const std::vector<uint8_t> sent = sentRecord();
    EXPECT_EQ(int64At(sent, 40), 4);
    EXPECT_EQ(int64At(sent, 48), 3);
    // QRect counts both corner points as inside, so 1 to 100 is 100 wide and 1 to 75 is 75 high:
    // again 480 by 270.
    EXPECT_EQ(int64At(sent, 56), 480);
    EXPECT_EQ(int64At(sent, 64), 270);
}

class ExposureTabOtherArea : public ExposureTab,
                             public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(ExposureTabOtherArea, SendsTheRectangleAsRead) {
    // Values beyond 32 bits, which only a whole copy of each slot keeps.
    const std::array<int64_t, 4> stored = {5000000001, -7, 5000000003, 5000000004};
    // Starts from the customised area and then leaves it. A trip through scene units would alter
    // these values, so equality shows that the stored slots are sent and not the scene's region.
    enterWith(exposureRecord(2, 1, stored));
    click(GetParam().first);

    click("applyButton");

    const std::vector<uint8_t> sent = sentRecord();
    EXPECT_EQ(wordAt(sent, 4), GetParam().second);
    for (size_t slot = 0; slot < stored.size(); ++slot) {
        EXPECT_EQ(int64At(sent, 40 + 8 * slot), stored.at(slot)) << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(ExposureTab, ExposureTabOtherArea,
                         ::testing::Values(std::make_pair("EntireScreenButton", 1),
                                           std::make_pair("BacklightCompensationButton", 3)));

TEST_F(ExposureTab, CustomizeWithoutAPictureLeavesTheRegionHidden) {
    enterWith(exposureRecord(1, 1));
    // Done after entering and before the click: with the handler still connected, the click would
    // bring the picture back and undo the null set on the next line.
    QObject::disconnect(form.get(), &UiCameraBaseTabWidget::showImage, form.get(), nullptr);
    form->setRegionImageData(nullptr);

    click("CustomizetButton");
    click("applyButton");

    EXPECT_FALSE(regionShown());
    const std::vector<uint8_t> sent = sentRecord();
    EXPECT_EQ(wordAt(sent, 4), 2);
    // The record read had an all-zero rectangle and no picture gave rise to another, so the width
    // goes out as 0 while the area still changes to 2.
    EXPECT_EQ(int64At(sent, 56), 0);
}

TEST_F(ExposureTab, ARefusedApplyKeepsTheMarkAndShowsTheCodesText) {
    enterWith(exposureRecord(1, 1));
    // Has to follow enterWith, which registers its own answer for the same write.
    keepCameraWrite(SettingExport::Action, kSetExposure, sizeof(IpCamExposureBlock), kRefusedExposureCode);
    click("ModeManualButton");
    ModalBoxAnswerer answerer;

    click("applyButton");

    expectOneCaution(answerer, kRefusedExposureCode);
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(child<QPushButton>("applyButton")->isEnabled());
}

TEST_F(ExposureTab, CancelShowsTheRecordAgainWithoutAskingTheCamera) {
    enterWith(exposureRecord(1, 2));
    click("CustomizetButton");
    // Makes sure the click changed the mode as well as the area, so that Cancel has both to
    // restore.
    ASSERT_TRUE(radio("ModeAutoButton")->isChecked());

    click("cancelButton");

    EXPECT_TRUE(radio("EntireScreenButton")->isChecked());
    EXPECT_TRUE(radio("ModeManualButton")->isChecked());
    EXPECT_FALSE(regionShown());
    EXPECT_EQ(callsOf(SettingExport::Action, kGetExposure).size(), 1u);
    EXPECT_FALSE(form->isModified());
}

} // namespace
} // namespace cameratabstest
