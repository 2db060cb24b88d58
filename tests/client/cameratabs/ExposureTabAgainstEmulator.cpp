// The exposure tab end to end. The emulator answers camera 0's exposure query with the entire screen, names
// the camera's region picture in its download folder and serves it; the tab asks for the picture as the
// camera setting page does.
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

#include "CameraTabAgainstEmulator.h"
#include "CapturedProgram.h"
#include "ModalBoxAnswerer.h"
#include "XmlPath.h"
#include "interface/setup/camera/IfCameraIpCamRegionImage.h"
#include "setup/camera/UiCameraExposureForm.h"
#include "setup/camera/UiCameraPreviewScene.h"

namespace cameratabstest {
namespace {

constexpr int kExposureBlock = 2120009;
const std::string kCamera0Picture = "/roi/cam0-1920-1080.jpg";

class ExposureTabAgainstEmulator : public CameraTabAgainstEmulator {
protected:
    void SetUp() override {
        const std::string picture = scratch.file("gray.jpg");
        ASSERT_TRUE(testsupport::CapturedProgram::run({"convert", "-size", "320x180", "xc:gray", picture}));
        std::filesystem::create_directories(scratch.file("recorder/image/ipcam/roi"));
        scratch.write("recorder/image/ipcam/roi/0", kCamera0Picture);
        ASSERT_NO_FATAL_FAILURE(
            open({"--download-folder", scratch.file("recorder"), "--file", kCamera0Picture + "=" + picture,
                  "--setting-reply", "73=2120009/0/65/type=126:1"}));
        regionImage = std::make_unique<IfCameraIpCamRegionImage>();
        form = new UiCameraExposureForm(nullptr);
        tab.reset(form);
        form->setScene(&scene);
        // As the page: every showImage(true) fetches the picture again before the emit returns.
        QObject::connect(form, &UiCameraBaseTabWidget::showImage, form, [this](bool shown) {
            if (shown) {
                form->setRegionImageData(regionImage->fetchImage(0) ? regionImage->getImageData() : nullptr);
            }
        });
        enter(*form);
    }

    UiCameraPreviewScene scene;
    std::unique_ptr<IfCameraIpCamRegionImage> regionImage;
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
