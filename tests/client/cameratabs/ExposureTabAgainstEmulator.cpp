// The exposure tab end to end. The emulator answers camera 0's exposure query with the entire screen, names
// the camera's region picture in its download folder and serves it; the tab asks for the picture as the
// camera setting page does.
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "CameraTabAgainstEmulator.h"
#include "ModalBoxAnswerer.h"
#include "XmlPath.h"
#include "setup/camera/UiCameraExposureForm.h"
#include "setup/camera/UiCameraPreviewScene.h"

namespace cameratabstest {
namespace {

constexpr int kExposureBlock = 2120009;

class ExposureTabAgainstEmulator : public CameraTabAgainstEmulator {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWithRegionPicture({"--setting-reply", "73=2120009/0/65/type=126:1"}));
        form = new UiCameraExposureForm(nullptr);
        tab.reset(form);
        form->setScene(&scene);
        fetchPictureOnRequest(*form);
        enter(*form);
    }

    UiCameraPreviewScene scene;
    UiCameraExposureForm* form = nullptr;
};

TEST_F(ExposureTabAgainstEmulator, ACustomisedAreaAppliedIsWrittenWithItsRectangle) {
    auto* entireScreen = form->findChild<QRadioButton*>(QStringLiteral("EntireScreenButton"));
    ASSERT_NE(entireScreen, nullptr);
    EXPECT_TRUE(entireScreen->isChecked());
    const size_t before = blockRequestsOfCamera0(kExposureBlock).size();

    QTest::mouseClick(form->findChild<QRadioButton*>(QStringLiteral("CustomizetButton")), Qt::LeftButton);
    ASSERT_NE(form->getRegionImageData(), nullptr);
    EXPECT_EQ(scene.getRegionRect(1), QRect(0, 0, 100, 75));
    ModalBoxAnswerer answerer;
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);

    const std::vector<std::string> requests = blockRequestsOfCamera0(kExposureBlock);
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(testsupport::xpathOf(requests.back(), "string(//Item[@name=65][@type=126])"), "2")
        << requests.back();
    EXPECT_EQ(testsupport::xpathOf(requests.back(), "substring-after(//Item[@name=97][@type=127], '-')"),
              "0-0-480-270")
        << requests.back();
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

} // namespace
} // namespace cameratabstest
