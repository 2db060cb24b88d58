// The region of interest tab end to end. The emulator answers camera 0's region query with sensor mode 1 and
// one H264 region of stream 1 at the second size of its list, names the camera's region picture in its
// download folder and serves it; the tab asks for the picture as the camera setting page does.
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "CameraTabAgainstEmulator.h"
#include "ModalBoxAnswerer.h"
#include "XmlPath.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "setup/camera/UiCameraRoiForm.h"

namespace cameratabstest {
namespace {

constexpr int kRoiBlock = 2120012;

class RoiTabAgainstEmulator : public CameraTabAgainstEmulator {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWithRegionPicture(
            {"--setting-reply", "77=2120012/0/137/type=113:1", "--setting-reply", "77=2120012/0/65/type=113:1",
             "--setting-reply", "77=2120012/0/121/index=0:1", "--setting-reply", "77=2120012/0/98/index=0:2",
             "--setting-reply", "77=2120012/0/20/index=0:H264", "--setting-reply",
             "77=2120012/0/97/index=0/type=129/unit=4:0-0-0-1280-720"}));
        capability->setFilePath(QStringLiteral(CAMERA_TABS_DATA "/RoiTab.xml"));
        form = new UiCameraRoiForm(nullptr);
        tab.reset(form);
        form->setScene(&scene);
        fetchPictureOnRequest(*form);
        enter(*form);
    }

    UiCameraPreviewScene scene;
    UiCameraRoiForm* form = nullptr;
};

TEST_F(RoiTabAgainstEmulator, ARegionMovedAndAppliedIsWrittenAtItsCorner) {
    ASSERT_TRUE(form->isEnabled());
    auto* sizes = form->findChild<QComboBox*>(QStringLiteral("regionRoiCombo"));
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->currentText(), "1280X720");
    const size_t before = blockRequestsOfCamera0(kRoiBlock).size();
    scene.setRegionRect(UiCameraRoiForm::kRoiRegion, QRect(50, 30, 267, 200));
    // As the page does when the scene reports the operator's drag.
    form->setModified(true);
    ModalBoxAnswerer answerer;

    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);

    const std::vector<std::string> requests = blockRequestsOfCamera0(kRoiBlock);
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(testsupport::xpathOf(requests.back(), "string(//Item[@name=121][@index=0])"), "1")
        << requests.back();
    EXPECT_EQ(testsupport::xpathOf(requests.back(), "string(//Item[@name=98][@index=0])"), "2")
        << requests.back();
    EXPECT_EQ(testsupport::xpathOf(requests.back(),
                                   "substring-after(//Item[@name=97][@index=0][@type=129], '-')"),
              "240-108-1280-720")
        << requests.back();
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

} // namespace
} // namespace cameratabstest
