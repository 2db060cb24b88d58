/*
 * Builds one alarm rule in a raw byte buffer, binds the chosen sensor dialog to two blocks of it
 * and drives that dialog with mouse clicks. SetUp() must run first, since it sets rule and
 * cameras.records, which the other helpers rely on. A case then seeds cameras and block words,
 * calls open() and works through the list and table below shown. Words are read straight from the
 * buffer, so a case sees what the dialog really wrote.
 */
#include "AlarmIpCamSensorDialogFixture.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/CurrentSetupDevice.h"
#include "setup/alarm/UiAlarmConditionIpCamSensorDialog.h"
#include "setup/alarm/UiAlarmResetAlarmDialog.h"

namespace alarmipcamsensortest {

namespace {

const std::string kIpCamSensorServedP1 =
    std::string(ALARM_IPCAM_SENSOR_DATA) + "/download/capability/ipcam/P1/";

// Clears the whole field and copies at most width - 1 characters, so the text ends in a zero byte
// even when it had to be cut.
void writeIpCamText(char* field, size_t width, const char* text) {
    std::memset(field, 0, width);
    std::strncpy(field, text, width - 1);
}

} // namespace

void AlarmIpCamSensorDialogFixture::SetUp() {
    CameraCapabilityFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(connectRecorder());
    std::filesystem::copy_file(kIpCamSensorServedP1 + "P1_List.xml", cached("P1_List.xml"));
    for (const char* model : {"M1", "M40", "M0"}) {
        std::filesystem::copy_file(kIpCamSensorServedP1 + model + ".xml",
                                   cached(std::string("P1_") + model + ".xml"));
    }
    setCurrentSetupDevice(recorder.dvrId);
    std::fill(storage.begin() + sizeof(AlarmRuleRecord), storage.end(), kGuardByte);
    // rule points into storage from here on, so storage must not be resized or reassigned while a
    // case runs.
    rule = reinterpret_cast<AlarmRuleRecord*>(storage.data());
    // The page's words after the dialogs' ones, so that a write past them shows.
    rule->conditions.sensors.duration = 31;
    rule->conditions.sensors.cameraSensorCount = 32;
    rule->reset.resetAfterTime = 1;
    rule->reset.resetTime = 45;
    rule->reset.cameraSensorCount = 32;
    for (size_t camera = 0; camera < records.size(); ++camera) {
        records[camera].cameraNumber = -1;
    }
    cameras.records = records.data();
}

void AlarmIpCamSensorDialogFixture::TearDown() {
    // The dialog was given plain pointers into storage and records, so it goes before the recorder
    // selection and the base fixture are taken down.
    dialog.reset();
    setCurrentSetupDevice(QUuid());
    CameraCapabilityFixture::TearDown();
}

void AlarmIpCamSensorDialogFixture::seedIpCamera(int camera, const char* address, const char* model) {
    CameraSettingRecord& record = records[camera];
    record.cameraNumber = camera;
    record.connection.connection = 1;
    writeIpCamText(record.connection.ipAddress, sizeof record.connection.ipAddress, address);
    writeIpCamText(record.connection.protocolName, sizeof record.connection.protocolName, "P1");
    writeIpCamText(record.connection.modelName, sizeof record.connection.modelName, model);
}

// Gives three of the four slots one reason each to be left out of the sensor list: slot 0 is not
// an IP camera, slot 1 has no address and slot 3's model has no sensors. Slot 2 alone passes,
// which makes it list entry 0.
void AlarmIpCamSensorDialogFixture::seedFourCameras() {
    seedIpCamera(0, "10.0.0.4", "M1");
    records[0].connection.connection = 0;
    seedIpCamera(1, "", "M1");
    seedIpCamera(2, "10.0.0.5", "M1");
    const char* names[] = {"Door", "Window", "Gate", "Hall"};
    for (int sensor = 0; sensor < 4; ++sensor) {
        char* name = records[2].ip.sensors.points.names[sensor];
        writeIpCamText(name, sizeof records[2].ip.sensors.points.names[sensor], names[sensor]);
    }
    seedIpCamera(3, "10.0.0.6", "M0");
    cameras.count = 4;
}

// Both dialogs take their own block first and the other one second, so the two calls pass the same
// blocks in opposite order. The target has to be set before initSetting() loads from it.
void AlarmIpCamSensorDialogFixture::open(SensorDialogSide openedSide) {
    side = openedSide;
    if (side == SensorDialogSide::Trigger) {
        auto trigger = std::make_unique<UiAlarmConditionIpCamSensorDialog>();
        trigger->setSettingTarget(&rule->conditions.sensors, &rule->reset, &cameras);
        dialog = std::move(trigger);
    } else {
        auto reset = std::make_unique<UiAlarmResetAlarmDialog>();
        reset->setSettingTarget(&rule->reset, &rule->conditions.sensors, &cameras);
        dialog = std::move(reset);
    }
    shown = dialog.get();
    dialog->initSetting(0);
    dialog->show();
    // Lets pending show and layout events run, so that the click helpers find the items in place.
    QApplication::processEvents();
}

// Depends on side and rule, not on an open dialog, so a case can seed the blocks before open() if
// side is already set.
char* AlarmIpCamSensorDialogFixture::ownBlock() const {
    return side == SensorDialogSide::Trigger ? reinterpret_cast<char*>(&rule->conditions.sensors)
                                             : reinterpret_cast<char*>(&rule->reset);
}

char* AlarmIpCamSensorDialogFixture::otherBlock() const {
    return side == SensorDialogSide::Trigger ? reinterpret_cast<char*>(&rule->reset)
                                             : reinterpret_cast<char*>(&rule->conditions.sensors);
}

// Counts in 32-bit words from the start of the block: index 2496 reads four bytes from offset
// 9984.
int32_t AlarmIpCamSensorDialogFixture::word(const char* block, int index) {
    int32_t value = 0;
    std::memcpy(&value, block + 4 * index, sizeof value);
    return value;
}

void AlarmIpCamSensorDialogFixture::setWord(char* block, int index, int32_t value) {
    std::memcpy(block + 4 * index, &value, sizeof value);
}

bool AlarmIpCamSensorDialogFixture::guardIntact() const {
    return std::all_of(storage.begin() + sizeof(AlarmRuleRecord), storage.end(),
                       [](char byte) { return byte == kGuardByte; });
}

QListWidget* AlarmIpCamSensorDialogFixture::list() const {
    return shown->findChild<QListWidget*>("listWidget");
}

QTableWidget* AlarmIpCamSensorDialogFixture::table() const {
    return shown->findChild<QTableWidget*>("tableWidget");
}

// Clicks on the viewport, which receives the mouse events of the items. An ASSERT here ends the
// helper alone; the calling test goes on with the failure recorded.
void AlarmIpCamSensorDialogFixture::selectEntry(int entry) {
    QListWidgetItem* item = list()->item(entry);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
}

void AlarmIpCamSensorDialogFixture::clickCell(int row, int column) {
    QTableWidgetItem* item = table()->item(row, column);
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(table()->isRowHidden(row));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualItemRect(item).center());
}

QStringList AlarmIpCamSensorDialogFixture::entries() const {
    QStringList texts;
    for (int entry = 0; entry < list()->count(); ++entry) {
        texts << list()->item(entry)->text();
    }
    return texts;
}

// Leaves hidden rows out, so positions in the result count the selected camera's rows and can
// differ from table row numbers.
QStringList AlarmIpCamSensorDialogFixture::visibleColumn(int column) const {
    QStringList texts;
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (!table()->isRowHidden(row)) {
            texts << table()->item(row, column)->text();
        }
    }
    return texts;
}

} // namespace alarmipcamsensortest
