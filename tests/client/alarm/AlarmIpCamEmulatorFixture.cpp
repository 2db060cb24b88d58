/*
 * Starts a recorder emulator, opens a session on it and creates the request objects that read and
 * write its settings. The emulator runs from construction, before SetUp; the request objects exist
 * only while the session is open.
 */
#include "AlarmIpCamEmulatorFixture.h"

#include <QTest>

#include <algorithm>
#include <vector>

#include "interface/shell/UiGlobalHolder.h"

namespace alarmipcamemulatortest {

AlarmIpCamEmulatorFixture::AlarmIpCamEmulatorFixture(const std::string& settingFile)
    : emulator(std::vector<std::string>{"--user", "ops:s3cret", "--port", "0", "--setting-file", settingFile,
                                        "--download-folder", std::string(ALARM_IPCAM_SENSOR_DATA) + "/download",
                                        "--setting-reply", "52=0/-1/147:T0", "--setting-reply", "52=0/-1/146:M1",
                                        "--setting-reply", "52=0/-1/148:T2"}) {}

void AlarmIpCamEmulatorFixture::SetUp() {
    UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
    ASSERT_TRUE(emulator.started());
    // A fatal failure inside open() would return from open() alone; the wrapper ends SetUp too.
    ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    // The request classes take the connection manager that the session started.
    cameraSetting = std::make_unique<IfCameraSetting>();
    alarmSetting = std::make_unique<IfAlarmSetting>();
}

void AlarmIpCamEmulatorFixture::TearDown() {
    // The request objects go before the session whose connection manager they took.
    cameraSetting.reset();
    alarmSetting.reset();
    session.close();
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
}

CameraSettingList* AlarmIpCamEmulatorFixture::readCameras(CameraBlockRead block) {
    cameraSetting->getCameraList();
    CameraSettingList* list = cameraSetting->getRecord();
    for (int camera = 0; camera < list->count; ++camera) {
        CameraSettingRecord* record = &list->records[camera];
        // A camera number of -1 marks an unused slot, for which nothing is read.
        if (record->cameraNumber != -1) {
            EXPECT_TRUE(cameraSetting->getCameraPrimary(record));
            EXPECT_TRUE((cameraSetting.get()->*block)(record, QUuid()));
        }
    }
    return list;
}

bool AlarmIpCamEmulatorFixture::stored(const std::string& line) const {
    // The whole line must match, not a part of it.
    const std::vector<std::string> lines = emulator.settingStoreLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void AlarmIpCamEmulatorFixture::click(QAbstractItemView* view, const QRect& where) {
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where.center());
}

} // namespace alarmipcamemulatortest
