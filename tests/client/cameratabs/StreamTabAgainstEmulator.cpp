// The stream tab end to end: the real settings library over the real SDK, logged into the recorder emulator
// through the connection manager. The emulator answers camera 0's stream query with two streams, H.264 and
// MJPEG (a stream without a codec would leave the tab's controls disabled), and records what a write sends; the advanced camera's capability is a fixture file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"
#include "XmlPath.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/camera/UiCameraStreamForm.h"

namespace {

using testsupport::RecorderEmulatorProcess;

constexpr int kStreamsBlock = 2120002;

class StreamTabAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
        setting = std::make_unique<IfCameraSetting>();
        form = std::make_unique<UiCameraStreamForm>(nullptr);
        setting->getRecord()->records[0].cameraNumber = 0;
        capability->setFilePath(QStringLiteral(CAMERA_CAPABILITY_DATA "/AdvancedModel.xml"));
        capability->profileKind = 1;
        form->setCameraSetting(setting.get());
        form->setContext(0, capability.get());
        form->show();
        form->refresh();
    }
    void TearDown() override {
        form.reset();
        setting.reset();
        session.close();
    }

    // The settings requests that carry a Request of the streams block for camera 0.
    std::vector<std::string> streamRequestsOfCamera0() const {
        std::vector<std::string> found;
        const std::string request = "/Action/Request[@group=" + std::to_string(kStreamsBlock) + "][@uid=0]";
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
    RecorderEmulatorProcess emulator{{"--user", "ops:s3cret", "--port", "0", "--record", recordPath,
                                      "--setting-reply", "81=2120002/0/70/type=82:2", "--setting-reply",
                                      "81=2120002/0/20/index=0:H264", "--setting-reply",
                                      "81=2120002/0/20/index=1:MJPEG"}};
    setuptest::SelectedRecorderSession session;
    // Made once the manager runs.
    std::unique_ptr<IfCameraSetting> setting;
    std::unique_ptr<IfCameraIpCamAdvCapability> capability = std::make_unique<IfCameraIpCamAdvCapability>();
    std::unique_ptr<UiCameraStreamForm> form;
};

TEST_F(StreamTabAgainstEmulator, ACodecChosenAndAppliedIsWrittenToTheCamerasStreamsBlock) {
    auto* codec = form->findChild<QComboBox*>(QStringLiteral("stream1CodecCombo"));
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(codec->currentText().toStdString(), "H264");
    const size_t before = streamRequestsOfCamera0().size();
    codec->setFocus();
    QTest::keyClick(codec, Qt::Key_Down);
    ASSERT_EQ(codec->currentText(), "MJPEG");
    ModalBoxAnswerer answerer;

    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);

    const std::vector<std::string> requests = streamRequestsOfCamera0();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(testsupport::xpathOf(requests.back(), "string(//Item[@name=20][@index=0])"), "MJPEG")
        << requests.back();
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

} // namespace
