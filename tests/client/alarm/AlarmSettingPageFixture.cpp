/*
 * Scripts the settings library's answers, puts the alarm rule page on top of them and drives its
 * widgets with mouse clicks. SetUp seeds a recorder of 8 cameras and 4 sensors. A test that wants
 * other counts or rules seeds them before openRule, which makes the page and loads the rule. What
 * the page then writes is kept by the scripts: namesSinceMark gives the order of the calls and
 * sentRule the bytes that one of them carried.
 */
#include "AlarmSettingPageFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstring>

#include "core/SettingUtility.h"
#include "interface/setup/common/IfSetupTreeView.h"

namespace alarmsettingtest {

namespace {

constexpr int kDeviceInformationAction = 78;
constexpr int kCameraListId = 2000001;

// Sensor tables keep all their cells in one row, so there the cell number is the column. A table
// of more rows wraps: with 18 cells a row, cell 19 is row 1, column 1. The result is null where
// the table has no item.
QTableWidgetItem* cellOf(QTableWidget* table, int cell) {
    if (table->rowCount() == 1) {
        return table->item(0, cell);
    }
    return table->item(cell / UiAlarmSettingForm::kCamerasPerRow, cell % UiAlarmSettingForm::kCamerasPerRow);
}

testsupport::SettingScript keepingFirst(int result, size_t bytes) {
    testsupport::SettingScript script = testsupport::SettingScript::answering(static_cast<KyvCode>(result));
    script.firstCopySize = bytes;
    return script;
}

} // namespace

void AlarmSettingPageFixture::SetUp() {
    // A recorder without a model has no capability folder.
    testsupport::SettingScript model;
    model.fill = [](void* first, void*) { std::strcpy(static_cast<DeviceInformationRecord*>(first)->k146, "M1"); };
    // Scripted ahead of the base SetUp, so that a device information read made there already finds
    // a model; the folder name below is built from the recorder's entry.
    settings.scriptAnyHandle(SettingExport::Action, kDeviceInformationAction, model);
    ASSERT_NO_FATAL_FAILURE(AlarmStatusPageFixture::SetUp());
    const QString folder =
        getDataPath() + "capability/" + IfSetupTreeView::getDvrModelFirmareString(entry(a.dvrId)) + "/";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"Alarm.xml", "System.xml"}) {
        // QFile::copy does not overwrite: it returns false when the target exists, so this needs a
        // capability folder without these files.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ALARM_CAPABILITY_DATA "/") + name, folder + name)) << name;
    }
    seedCameraNumber(8);
    seedSensorCount(4);
}

void AlarmSettingPageFixture::TearDown() {
    // The page goes while the base fixture's set-up still stands. Left to the member's destructor,
    // it would outlive the base TearDown.
    page.reset();
    AlarmStatusPageFixture::TearDown();
}

void AlarmSettingPageFixture::seedCameraNumber(int cameras) {
    testsupport::SettingScript script;
    script.fill = [cameras](void*, void* second) { static_cast<CameraSettingList*>(second)->capacity = cameras; };
    settings.scriptAnyHandle(SettingExport::Get, kCameraListId, script);
}

void AlarmSettingPageFixture::seedSensorCount(int sensors) {
    std::vector<QString> names;
    for (int sensor = 0; sensor < sensors; ++sensor) {
        names.push_back(QStringLiteral("S%1").arg(sensor + 1));
    }
    seedSensors(names);
}

void AlarmSettingPageFixture::answerRuleWrites(int result) {
    testsupport::SettingScript set = testsupport::SettingScript::answering(static_cast<KyvCode>(result));
    // A set carries its record in the second argument and an action in the first, which is why the
    // two scripts keep different sides; sentRule makes the same choice.
    set.secondCopySize = kRuleBytes;
    answerAlarm(SettingExport::Set, 3100000, set);
    testsupport::SettingScript add = keepingFirst(result, kRuleBytes);
    if (result == 1) {
        add.fill = [this](void*, void*) {
            const auto highest = std::max_element(ruleIds.begin(), ruleIds.end());
            // Runs when the add is called, not here. With rules 11, 12 and 13 listed the new one
            // gets 14, and with an empty list 1. A failing result leaves the list alone.
            ruleIds.push_back(highest == ruleIds.end() ? 1 : *highest + 1);
        };
    }
    answerAlarm(SettingExport::Action, 55, add);
}

void AlarmSettingPageFixture::answerMailTest(int result) {
    answerAlarm(SettingExport::Action, 73, keepingFirst(result, sizeof(AlarmMailBlock)));
}

void AlarmSettingPageFixture::openRule(int alarmId) {
    page = std::make_unique<UiAlarmSettingForm>(0);
    page->show();
    // The rule has to be chosen before the refresh that loads it. The events processed afterwards
    // settle the layout, on which the click positions depend.
    page->setCurrentChild(alarmId);
    page->refreshSetting();
    QApplication::processEvents();
}

void AlarmSettingPageFixture::clickCell(QTableWidget* table, int cell) {
    QTableWidgetItem* item = cellOf(table, cell);
    ASSERT_NE(item, nullptr) << cell;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, table->visualItemRect(item).center());
}

bool AlarmSettingPageFixture::selected(QTableWidget* table, int cell) const {
    const QTableWidgetItem* item = cellOf(table, cell);
    // A cell that does not exist counts as not selected, so a false result alone does not prove
    // that the cell is there.
    return item != nullptr && item->isSelected();
}

void AlarmSettingPageFixture::click(const char* name) {
    auto* button = control<QAbstractButton>(name);
    ASSERT_NE(button, nullptr);
    // A check box or radio takes clicks on its indicator and text only, which a wide one has at the left.
    const bool pushButton = qobject_cast<QPushButton*>(button) != nullptr;
    const QPoint at = pushButton ? button->rect().center() : QPoint(button->height() / 2, button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void AlarmSettingPageFixture::showTab(int tab) {
    control<QTabWidget>("tabWidget")->setCurrentIndex(tab);
    QApplication::processEvents();
}

std::vector<std::string> AlarmSettingPageFixture::namesSinceMark() const {
    // Indexed by the numeric value of the export, so the order must follow the enumerators of
    // SettingExport.
    static const char* const kExportNames[] = {"get ", "set ", "action "};
    std::vector<std::string> names;
    const std::vector<SettingCall> calls = newCalls();
    for (size_t index = marked; index < calls.size(); ++index) {
        names.push_back(kExportNames[static_cast<int>(calls[index].function)] + std::to_string(calls[index].id));
    }
    return names;
}

std::vector<uint8_t> AlarmSettingPageFixture::sentRule(SettingExport function, int id) const {
    const SettingCall call = onlyCall(function, id);
    return function == SettingExport::Set ? call.secondBytes : call.firstBytes;
}

} // namespace alarmsettingtest
