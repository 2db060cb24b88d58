// The exposure tab end to end: the real settings library over the real SDK, logged into the recorder
// emulator through the connection manager. The emulator answers camera 0's exposure query with the entire
// screen, names the camera's region picture in its download folder and serves it; the tab asks for the
// picture as the camera setting page does, and the emulator records what a write sends.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CapturedProgram.h"
#include "ModalBoxAnswerer.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"
#include "XmlPath.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/IfCameraIpCamRegionImage.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/camera/UiCameraExposureForm.h"
#include "setup/camera/UiCameraPreviewScene.h"

namespace {

using testsupport::RecorderEmulatorProcess;

constexpr int kExposureBlock = 2120009;
const std::string kCamera0Picture = "/roi/cam0-1920-1080.jpg";

class ExposureTabAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::CapturedProgram::run({"convert", "-size", "320x180", "xc:gray", picture}));
        std::filesystem::create_directories(scratch.file("recorder/image/ipcam/roi"));
        scratch.write("recorder/image/ipcam/roi/0", kCamera0Picture);
        emulator = std::make_unique<RecorderEmulatorProcess>(std::vector<std::string>{
            "--user", "ops:s3cret", "--port", "0", "--record", recordPath, "--download-folder",
            scratch.file("recorder"), "--file", kCamera0Picture + "=" + picture, "--setting-reply",
            "73=2120009/0/65/type=126:1"});
        ASSERT_TRUE(emulator->started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator->port()));
        setting = std::make_unique<IfCameraSetting>();
        regionImage = std::make_unique<IfCameraIpCamRegionImage>();
        form = std::make_unique<UiCameraExposureForm>(nullptr);
        setting->getRecord()->records[0].cameraNumber = 0;
        capability->setFilePath(QStringLiteral(CAMERA_CAPABILITY_DATA "/AdvancedModel.xml"));
        capability->profileKind = 1;
        form->setScene(&scene);
        form->setCameraSetting(setting.get());
        // As the page: every showImage(true) fetches the picture again before the emit returns.
        QObject::connect(form.get(), &UiCameraBaseTabWidget::showImage, form.get(), [this](bool shown) {
            if (shown) {
                form->setRegionImageData(regionImage->fetchImage(0) ? regionImage->getImageData() : nullptr);
            }
        });
        form->setContext(0, capability.get());
        form->show();
        form->refresh();
    }
    void TearDown() override {
        form.reset();
        regionImage.reset();
        setting.reset();
        session.close();
    }

    // The settings requests that carry a Request of the exposure block for camera 0.
    std::vector<std::string> exposureRequestsOfCamera0() const {
        std::vector<std::string> found;
        const std::string request = "/Action/Request[@group=" + std::to_string(kExposureBlock) + "][@uid=0]";
        for (const std::string& body : RecorderEmulatorProcess::postedBodies(recordPath, "/Quor/SettingService")) {
            if (testsupport::xpathOf(body, "count(" + request + ")") != "0") {
                found.push_back(body);
            }
        }
        return found;
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder scratch;
    std::string recordPath = scratch.file("requests.record");
    std::string picture = scratch.file("gray.jpg");
    std::unique_ptr<RecorderEmulatorProcess> emulator;
    setuptest::SelectedRecorderSession session;
    UiCameraPreviewScene scene;
    // Made once the manager runs.
    std::unique_ptr<IfCameraSetting> setting;
    std::unique_ptr<IfCameraIpCamRegionImage> regionImage;
    std::unique_ptr<IfCameraIpCamAdvCapability> capability = std::make_unique<IfCameraIpCamAdvCapability>();
    std::unique_ptr<UiCameraExposureForm> form;
};

TEST_F(ExposureTabAgainstEmulator, ACustomisedAreaAppliedIsWrittenWithItsRectangle) {
    auto* entireScreen = form->findChild<QRadioButton*>(QStringLiteral("EntireScreenButton"));
    ASSERT_NE(entireScreen, nullptr);
    EXPECT_TRUE(entireScreen->isChecked());
    const size_t before = exposureRequestsOfCamera0().size();

    QTest::mouseClick(form->findChild<QRadioButton*>(QStringLiteral("CustomizetButton")), Qt::LeftButton);
    ASSERT_NE(form->getRegionImageData(), nullptr);
    EXPECT_EQ(scene.getRegionRect(1), QRect(0, 0, 100, 75));
    ModalBoxAnswerer answerer;
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);

    const std::vector<std::string> requests = exposureRequestsOfCamera0();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(testsupport::xpathOf(requests.back(), "string(//Item[@name=65][@type=126])"), "2") << requests.back();
    EXPECT_EQ(testsupport::xpathOf(requests.back(), "substring-after(//Item[@name=97][@type=127], '-')"),
              "0-0-480-270")
        << requests.back();
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

} // namespace
