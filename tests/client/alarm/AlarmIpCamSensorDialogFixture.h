#pragma once

// The IP-camera sensor condition and reset-alarm dialogs as the alarm rule page holds them: bound to the two
// sensor blocks of a rule that lies in a guarded buffer and to a camera list of 36 records, over a recorder
// selected in the setup tree whose IP-camera capability cache holds the files of protocol "P1" (models M1
// with 4 sensors, M40 with 40 and M0 with none), so that the real capability reader counts the sensors.

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <memory>
#include <string>
#include <vector>

#include "CameraCapabilityFixture.h"
#include "QuorSetting.h"
#include "setup/alarm/UiAlarmIpCamSensorBaseDialog.h"

namespace alarmipcamsensortest {

// Which of the two dialogs a case drives.
enum class SensorDialogSide { Trigger, Reset };

class AlarmIpCamSensorDialogFixture : public cameracaptest::CameraCapabilityFixture {
protected:
    static constexpr size_t kGuardBytes = 64;
    static constexpr char kGuardByte = 0x5a;
    // The words the dialogs own end here; the words after it up to the end of each block are the page's.
    static constexpr int kLastDialogWord = 2496;

    void SetUp() override;
    void TearDown() override;

    // Camera slots {0: analog with P1/M1; 1: IP camera P1/M1 without an address; 2: "10.0.0.5" P1/M1 with
    // the sensors "Door", "Window", "Gate", "Hall"; 3: "10.0.0.6" P1/M0}; the list reports four cameras.
    void seedFourCameras();
    // Slot `camera` an IP camera at that address with that model of protocol P1.
    void seedIpCamera(int camera, const char* address, const char* model);

    // Binds the dialog of that side to its own and the other block, loads the rule and shows the dialog.
    void open(SensorDialogSide side);
    // The own and the other block of the open side, as the words the rule holds.
    char* ownBlock() const;
    char* otherBlock() const;
    static int32_t word(const char* block, int index);
    static void setWord(char* block, int index, int32_t value);
    // The rule's bytes and the guard after it.
    std::vector<char> ruleBytes() const { return storage; }
    bool guardIntact() const;

    // Clicks as the operator does: the list entry at that position, a table cell.
    void selectEntry(int entry);
    void clickCell(int row, int column);
    QListWidget* list() const;
    QTableWidget* table() const;
    QStringList entries() const;
    QStringList visibleColumn(int column) const;

    std::vector<char> storage = std::vector<char>(sizeof(AlarmRuleRecord) + kGuardBytes, 0);
    AlarmRuleRecord* rule = nullptr;
    std::vector<CameraSettingRecord> records = std::vector<CameraSettingRecord>(36);
    CameraSettingList cameras{0, 36, nullptr};
    SensorDialogSide side = SensorDialogSide::Trigger;
    std::unique_ptr<UiAlarmIpCamSensorBaseDialog> dialog;
    // The dialog whose list and table the helpers reach: the one open() showed, or a derived fixture's own.
    QWidget* shown = nullptr;
};

} // namespace alarmipcamsensortest
