#pragma once

#include <QItemSelection>
#include <QString>

#include <functional>
#include <memory>

#include "QuorSetting.h"
#include "interface/setup/alarm/IfAlarmRelay.h"
#include "interface/setup/alarm/IfAlarmSensor.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "setup/UiFormObject.h"

namespace Ui {
class UiAlarmStatusForm;
}
class AlarmIoTab;
class QButtonGroup;
class QCheckBox;

// The setup page of a recorder's alarms, on four tabs: the alarm rules (at most 32) with Add, Delete and a
// "Setting" button per rule, which the setup tree answers by opening the rule's page; the weekly alarm
// schedule grid (blue: alarms on, white: off); the recorder's sensors and its relays with their names and
// texts and a test of their state. Every request goes to the recorder selected in the setup tree. A refused
// apply or deletion shows the caution box and leaves the page as it was. A relay that the test switched on
// is switched off again when another relay is shown, the page reloads, is left or goes. GUI thread only.
class UiAlarmStatusForm : public UiFormObject {
    Q_OBJECT

public:
    // The tabs, in the form's order.
    enum Tab { kAlarmStatusTab = 0, kScheduleTab = 1, kSensorTab = 2, kRelayTab = 3 };
    static constexpr int kNoClearedRow = 99;

    explicit UiAlarmStatusForm(QWidget* parent = nullptr);
    ~UiAlarmStatusForm() override;

    bool isModified() override;
    void setModified(bool modified) override;
    void apply() override;
    void enterPage() override;
    void refreshSetting() override;
    void leavePage() override;
    void setCurrentChild(int id) override;
    void setCurrentTab(int index) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void onContentModified();
    void onContentModified(const QString& text);
    void onSettingButtonClicked();
    void on_alarmAddButton_clicked();
    void on_alarmDeleteButton_clicked();
    void on_sensorStopButton_clicked();
    void on_relayStopButton_clicked();
    void onCheckBoxClicked(bool checked);
    void on_alarmListView_cellPressed(int row, int column);
    void on_sensorCombo_currentIndexChanged(int index);
    void on_relayCombo_currentIndexChanged(int index);
    void on_scheduleApplyButton_clicked();
    void on_scheduleCancelButton_clicked();
    void on_sensorApplyButton_clicked();
    void on_sensorCancelButton_clicked();
    void on_relayApplyButton_clicked();
    void on_relayCancelButton_clicked();
    void on_tabWidget_currentChanged(int index);
    void on_sensorDescriptionText_textChanged();
    void on_relayDescriptionText_textChanged();
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

protected:
    void changeEvent(QEvent* event) override;

private:
    void initWidgets();
    void initKeyboardButtons();
    void initSchedule();
    void initAlarmRows();
    void rebuildSettingButtons();
    void reloadAll();
    void fillAlarmTable();
    void showAlarmCount(int count);
    void fillAlarmRow(int row);
    void fillScheduleGrid();
    void fillSensorRelayLists();
    void adjustSizes();
    // Fixes the grid to its contents; its width.
    int adjustScheduleSizes();
    void adjustAlarmColumns(int gridWidth);

    // Applies that tab's edits when modified; false when the recorder refused them (the page stays modified).
    bool applyTab(int tab);
    bool applySchedule();
    bool applySensors();
    bool applyRelays();
    // Clears the modified state on success; else shows the caution and keeps it.
    bool appliedOrCaution(int result);
    void cancelIoEdits(AlarmIoTab* tab, const std::function<void()>& readAgain);
    void showTab(int index);

    int alarmCount() const;
    QCheckBox* checkBoxOf(int row) const;
    void clearOtherBoxes(int row);
    int lastCheckedRow() const;

    // Switches the relay that the test turned on off again, as its "Stop" does.
    void switchTestedRelayOff();
    void sendRelayState(int relay, bool on);

    std::unique_ptr<Ui::UiAlarmStatusForm> form_;
    IfAlarmSetting alarmSetting_;
    IfAlarmSensor sensorSetting_{false};
    IfAlarmRelay relaySetting_{false};
    AlarmList* alarms_ = nullptr;
    AlarmScheduleRecord* schedule_ = nullptr;
    AlarmIoSettings* sensors_ = nullptr;
    AlarmIoSettings* relays_ = nullptr;
    StatusWordRecord sensorStates_{};
    StatusWordRecord relayStates_{};

    AlarmIoTab* sensorTab_ = nullptr;
    AlarmIoTab* relayTab_ = nullptr;
    QButtonGroup* scheduleModes_ = nullptr;
    int currentTab_ = kAlarmStatusTab;
    bool modified_ = false;
    int lastClearedRow_ = kNoClearedRow;
    bool followSelection_ = false;
    // The relay whose test switched it on; -1 for none.
    int testedRelay_ = -1;
};
