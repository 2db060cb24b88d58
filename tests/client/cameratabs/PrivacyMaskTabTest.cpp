// The privacy mask tab: what the get carries, which masks are drawn, what Apply numbers and writes, Cancel,
// the boxes, and a refused apply.
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>

#include "ModalBoxAnswerer.h"
#include "RegionTabFixture.h"
#include "setup/camera/UiCameraPrivacyMaskForm.h"

namespace cameratabstest {
namespace {

// Used only by the refused apply test: the set is scripted to return this number, and the box must
// then show the text for the same number.
constexpr int kRefusedMaskCode = 4001503;

// Masks 0 to 2 as given: on word and area.
IpCamPrivacyMaskBlock masksOf(const std::vector<std::pair<int32_t, AreaValues>>& masks) {
    // Zero-filled, so a mask that isn't listed stays off with number 0. The list may hold at most
    // three entries, to match maskCount; the loop doesn't check this.
    IpCamPrivacyMaskBlock block{};
    block.selector = 1;
    block.maskCount = 3;
    for (size_t index = 0; index < masks.size(); ++index) {
        block.masks[index].maskOn = masks.at(index).first;
        setArea(block.masks[index].area, masks.at(index).second);
    }
    return block;
}

class PrivacyMaskTab : public RegionTabFixture {
protected:
    void SetUp() override {
        // An ASSERT inside the base SetUp only leaves that function, so its failure is checked
        // here before the form is built.
        ASSERT_NO_FATAL_FAILURE(RegionTabFixture::SetUp());
        form = std::make_unique<UiCameraPrivacyMaskForm>(nullptr);
        attach(*form);
    }

    void enterWith(const IpCamPrivacyMaskBlock& reply, const char* file = "RegionTabs.xml") {
        // Both answers must be scripted before enter, because entering the form already sends the
        // get. The set succeeds unless a test scripts it again afterwards.
        answerWith(kGetPrivacyMask, reply);
        keepCameraWrite(SettingExport::Action, kSetPrivacyMask, sizeof(IpCamPrivacyMaskBlock));
        enter(*form, reader(1, tabData(file)));
    }

    IpCamPrivacyMaskBlock applied() {
        // Also without an edit, which leaves the button disabled.
        form->onApplyButtonClicked();
        // sentWith expects exactly one set since the mark, so a test can call applied only once.
        return recordOf<IpCamPrivacyMaskBlock>(sentWith(kSetPrivacyMask));
    }

    QCheckBox* box(const char* name) const { return setuptest::namedChild<QCheckBox>(*form, name); }

    // Destroyed before the base class's scene and picture, which attach hands to the form by
    // address.
    std::unique_ptr<UiCameraPrivacyMaskForm> form;
};

TEST_F(PrivacyMaskTab, TheFormCarriesItsSizeAndTheRegionColours) {
    EXPECT_EQ(form->size(), QSize(428, 182));
    EXPECT_EQ(box("region1Check")->styleSheet(), "color: rgb(255, 0, 0);");
    EXPECT_EQ(box("region2Check")->styleSheet(), "color: rgb(0, 170, 0);");
    EXPECT_EQ(box("region3Check")->styleSheet(), "color: rgb(0, 0, 255);");
    EXPECT_EQ(box("region2Check")->text(), "Region 2");
    EXPECT_EQ(setuptest::namedChild<QPushButton>(*form, "keyboardButton")->focusPolicy(), Qt::TabFocus);
}

TEST_F(PrivacyMaskTab, FiveMasksOfTheCapabilityAskForThree) {
    enterWith(masksOf({}));

    // recordOf also fails when the bytes aren't exactly one block long, so the size of the get is
    // checked too.
    const IpCamPrivacyMaskBlock asked = recordOf<IpCamPrivacyMaskBlock>(sentWith(kGetPrivacyMask));
    EXPECT_EQ(asked.selector, 1);
    EXPECT_EQ(asked.maskCount, 3);
    EXPECT_EQ(callsOf(SettingExport::Action, kGetPrivacyMask).back().handle, cameraService);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(form->isModified());
}

TEST_F(PrivacyMaskTab, AMaskInThePicturesRangeIsDrawnScaledAndWrittenBackUnchanged) {
    enterWith(masksOf({{1, {1, 320, 180, 640, 360}}}));

    EXPECT_TRUE(overlayShown(1));
    // The 1280 x 720 picture maps to a scene of 400 x 300: left 320 * 400 / 1280 = 100, top 180 *
    // 300 / 720 = 75, width 640 becomes 200 and height 360 becomes 150.
    EXPECT_EQ(scene.getRegionRect(1), QRect(100, 75, 200, 150));
    EXPECT_TRUE(box("region1Check")->isChecked());
    ModalBoxAnswerer answerer;

    const IpCamPrivacyMaskBlock sent = applied();
    EXPECT_EQ(sent.masks[0].maskOn, 1);
    EXPECT_EQ(areaOf(sent.masks[0].area), (AreaValues{1, 320, 180, 640, 360}));
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

TEST_F(PrivacyMaskTab, OneMaskOfTheCapabilityDrawsOneYetEveryBoxIsWritten) {
    const AreaValues second = {2, 640, 360, 320, 180};
    // Mask 2 is on and has an area, but this capability file allows only one mask. Its overlay
    // therefore stays hidden while its box still shows the camera's state.
    enterWith(masksOf({{1, {1, 0, 0, 128, 72}}, {1, second}, {0, {3, 0, 0, 64, 64}}}), "RegionTabsFewer.xml");
    EXPECT_TRUE(overlayShown(1));
    EXPECT_FALSE(overlayShown(2));
    EXPECT_TRUE(box("region2Check")->isChecked());
    // Mask 3 came switched off; this click is what makes its maskOn 1 in the block below.
    click(*form, "region3Check");

    const IpCamPrivacyMaskBlock sent = applied();
    EXPECT_EQ(sent.maskCount, 3);
    EXPECT_EQ(sent.masks[0].maskOn, 1);
    EXPECT_EQ(sent.masks[1].maskOn, 1);
    EXPECT_EQ(sent.masks[2].maskOn, 1);
    EXPECT_EQ(areaOf(sent.masks[0].area), (AreaValues{1, 0, 0, 128, 72}));
    EXPECT_EQ(areaOf(sent.masks[1].area), second);
}

TEST_F(PrivacyMaskTab, MasksOffOrWithoutANumberAreNotDrawn) {
    // The first mask is on but has number 0, the second has number 2 but is off. Either is enough
    // to keep the overlay hidden, while the boxes follow the on word alone.
    enterWith(masksOf({{1, {0, 320, 180, 640, 360}}, {0, {2, 320, 180, 640, 360}}}));

    EXPECT_FALSE(overlayShown(1));
    EXPECT_FALSE(overlayShown(2));
    EXPECT_EQ(scene.getRegionRect(2), QRect(50, 30, 50, 50));
    EXPECT_TRUE(box("region1Check")->isChecked());
    EXPECT_FALSE(box("region2Check")->isChecked());
}

TEST_F(PrivacyMaskTab, ApplyNumbersTheMasksInOrderWhateverTheCameraSent) {
    // The area's number, not its place in the block, selects the region: the first entry goes to
    // region 3 and the second to region 1.
    enterWith(masksOf({{1, {3, 0, 0, 128, 72}}, {1, {1, 320, 180, 640, 360}}, {0, {0, 0, 0, 0, 0}}}));
    EXPECT_EQ(scene.getRegionRect(3), QRect(0, 0, 40, 30));
    EXPECT_EQ(scene.getRegionRect(1), QRect(100, 75, 200, 150));

    const IpCamPrivacyMaskBlock sent = applied();
    EXPECT_EQ(areaOf(sent.masks[0].area), (AreaValues{1, 320, 180, 640, 360}));
    // No entry had number 2, so region 2's rectangle in the scene, 50, 30, 50, 50, is written: 50
    // * 1280 / 400 = 160, 30 * 720 / 300 = 72, width 160 and height 120.
    EXPECT_EQ(areaOf(sent.masks[1].area), (AreaValues{2, 160, 72, 160, 120}));
    EXPECT_EQ(areaOf(sent.masks[2].area), (AreaValues{3, 0, 0, 128, 72}));
}

TEST_F(PrivacyMaskTab, ABoxShowsItsOverlayAtOnceAndSendsNothing) {
    enterWith(masksOf({}));
    const size_t before = newCalls().size();

    click(*form, "region2Check");

    EXPECT_TRUE(overlayShown(2));
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(setuptest::namedChild<QPushButton>(*form, "applyButton")->isEnabled());
    EXPECT_EQ(newCalls().size(), before);

    click(*form, "region2Check");
    EXPECT_FALSE(overlayShown(2));
}

TEST_F(PrivacyMaskTab, CancelHidesEveryOverlayThenDrawsOnlyTheMasksOn) {
    enterWith(masksOf({{1, {1, 320, 180, 640, 360}}}));
    click(*form, "region3Check");
    // Moves region 1 away from the camera's area and shows region 5, which lies outside the three
    // masks, so that Cancel has both to undo.
    scene.setRegionRect(1, QRect(0, 0, 10, 10));
    scene.setRegionEnable(5, true);

    click(*form, "cancelButton");

    EXPECT_TRUE(overlayShown(1));
    EXPECT_EQ(scene.getRegionRect(1), QRect(100, 75, 200, 150));
    EXPECT_FALSE(overlayShown(3));
    EXPECT_FALSE(overlayShown(5));
    EXPECT_FALSE(box("region3Check")->isChecked());
    // Still the one get from entering: Cancel draws from the block the form already holds.
    EXPECT_EQ(callsOf(SettingExport::Action, kGetPrivacyMask).size(), 1u);
    EXPECT_FALSE(form->isModified());
}

TEST_F(PrivacyMaskTab, ARefusedApplyKeepsTheMarkAndShowsTheCodesText) {
    enterWith(masksOf({}));
    // Scripted after enterWith, whose successful answer to the set it replaces.
    keepCameraWrite(SettingExport::Action, kSetPrivacyMask, sizeof(IpCamPrivacyMaskBlock), kRefusedMaskCode);
    click(*form, "region1Check");
    ModalBoxAnswerer answerer;

    click(*form, "applyButton");

    expectOneCaution(answerer, kRefusedMaskCode);
    EXPECT_TRUE(form->isModified());
}

} // namespace
} // namespace cameratabstest
