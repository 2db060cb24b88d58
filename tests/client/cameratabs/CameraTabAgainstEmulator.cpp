/*
 * Runs a camera tab against a live recorder emulator and reads back what it posted. open() starts
 * the emulator, logs in and then makes the camera setting; openWithRegionPicture() first prepares
 * the files to be served. A test connects fetchPictureOnRequest() before enter(), so that no
 * picture request is missed, and afterwards checks blockRequestsOfCamera0().
 */
#include "CameraTabAgainstEmulator.h"

#include <QObject>

#include <filesystem>

#include "CapturedProgram.h"
#include "XmlPath.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

namespace cameratabstest {

void CameraTabAgainstEmulator::open(std::vector<std::string> options) {
    // Port 0 lets the system choose a free port; the session asks the emulator for the real one.
    options.insert(options.end(), {"--user", "ops:s3cret", "--port", "0", "--record", recordPath});
    emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(std::move(options));
    ASSERT_TRUE(emulator->started());
    ASSERT_NO_FATAL_FAILURE(session.open(emulator->port()));
    setting = std::make_unique<IfCameraSetting>();
    setting->getRecord()->records[0].cameraNumber = 0;
    capability->setFilePath(QStringLiteral(CAMERA_CAPABILITY_DATA "/AdvancedModel.xml"));
    capability->profileKind = 1;
}

void CameraTabAgainstEmulator::openWithRegionPicture(std::vector<std::string> options,
                                                     const std::string& pictureName) {
    const std::string picturePath = "/roi/" + pictureName;
    const std::string picture = scratch.file("gray.jpg");
    ASSERT_TRUE(testsupport::CapturedProgram::run({"convert", "-size", "320x180", "xc:gray", picture}));
    std::filesystem::create_directories(scratch.file("recorder/image/ipcam/roi"));
    // The file named 0 holds the picture's path, and --file below maps that same path to the
    // generated image.
    scratch.write("recorder/image/ipcam/roi/0", picturePath);
    options.insert(options.begin(),
                   {"--download-folder", scratch.file("recorder"), "--file", picturePath + "=" + picture});
    ASSERT_NO_FATAL_FAILURE(open(std::move(options)));
    regionImage = std::make_unique<IfCameraIpCamRegionImage>();
}

void CameraTabAgainstEmulator::fetchPictureOnRequest(UiCameraBaseTabWidget& form) {
    QObject::connect(&form, &UiCameraBaseTabWidget::showImage, &form, [this, &form](bool shown) {
        if (shown) {
            form.setRegionImageData(regionImage->fetchImage(0) ? regionImage->getImageData() : nullptr);
        }
    });
}

void CameraTabAgainstEmulator::enter(UiCameraBaseTabWidget& form) {
    form.setCameraSetting(setting.get());
    form.setContext(0, capability.get());
    form.show();
    form.refresh();
}

void CameraTabAgainstEmulator::TearDown() {
    // The tab goes first, because enter() gave it a raw pointer to the setting.
    tab.reset();
    regionImage.reset();
    setting.reset();
    session.close();
}

std::vector<std::string> CameraTabAgainstEmulator::blockRequestsOfCamera0(int block) const {
    std::vector<std::string> found;
    const std::string request = "/Action/Request[@group=" + std::to_string(block) + "][@uid=0]";
    for (const std::string& body :
         testsupport::RecorderEmulatorProcess::postedBodies(recordPath, "/Quor/SettingService")) {
        // The XPath count comes back as text. A body with several matching requests is still
        // listed once.
        if (testsupport::xpathOf(body, "count(" + request + ")") != "0") {
            found.push_back(body);
        }
    }
    return found;
}

} // namespace cameratabstest
