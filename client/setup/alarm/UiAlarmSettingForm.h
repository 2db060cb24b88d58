#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "interface/setup/alarm/IfAlarmCapability.h"
#include "interface/setup/alarm/IfAlarmRelay.h"
#include "interface/setup/alarm/IfAlarmSensor.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "interface/setup/common/IfCameraPtzControl.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/UiFormObject.h"
#include "setup/alarm/UiAlarmActionEmailDialog.h"
#include "setup/alarm/UiAlarmActionEnlargeCameraViewDialog.h"
#include "setup/alarm/UiAlarmActionFtpDialog.h"
#include "setup/alarm/UiAlarmActionIpCamRelayDialog.h"
#include "setup/alarm/UiAlarmActionPtzPresetDialog.h"
#include "setup/alarm/UiAlarmActionRelayDialog.h"
#include "setup/alarm/UiAlarmActionSpotMonitorDialog.h"
#include "setup/alarm/UiAlarmActionTestEmailDialog.h"
#include "setup/alarm/UiAlarmConditionIpCamSensorDialog.h"
#include "setup/alarm/UiAlarmConditionIvaDialog.h"
#include "setup/alarm/UiAlarmConditionMotionDialog.h"
#include "setup/alarm/UiAlarmConditionPosKeywordDialog.h"
#include "setup/alarm/UiAlarmConditionVideoLossDialog.h"
#include "setup/alarm/UiAlarmResetAlarmDialog.h"

namespace Ui {
class UiAlarmSettingForm;
}
class QDialog;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

// The setup page of one alarm rule of the recorder selected in the setup tree: its name and description, its
// camera, sensor and system conditions on the "Condition" tab, its reset and actions on the "Action" tab.
// setCurrentChild picks the rule by its alarm id (an id not listed opens a new rule after the listed ones,
// unless the list is full), refreshSetting reads and shows it, each tab's Apply writes the whole rule (add
// for a new one, set for a stored one). A refused write shows the caution box and keeps the page modified.
// The page owns the condition and action dialogs and points them at the parts of the rule they edit; their
// edits are written by the matching tab's Apply. Every request runs synchronously. GUI thread only.
class UiAlarmSettingForm : public UiFormObject {
    Q_OBJECT

public:
    // Camera cells per table row.
    static constexpr int kCamerasPerRow = 18;
    static constexpr int kConditionTab = 0;
    static constexpr int kActionTab = 1;

    explicit UiAlarmSettingForm(int unused, QWidget* parent = nullptr);
    ~UiAlarmSettingForm() override;

    // The page made last and still alive; makes one when there is none.
    static UiAlarmSettingForm* instance();

    bool isModified() override;
    void setModified(bool modified) override;
    void apply() override;
    void refreshSetting() override;
    void setCurrentChild(int alarmId) override;
    void setCurrentTab(int index) override;

    // The rule's position in the list; -1 while it is a new rule.
    int alarmPosition() const { return alarmIndex_; }
    // The record shown; null before the first refresh and while a new rule has no slot.
    const AlarmRuleRecord* shownRecord() const { return record_; }
    // The e-mail test record; all zero except while a test is sent.
    static const AlarmMailBlock& testMailRecord();

signals:
    void emailTestCompleted(int result);

public slots:
    void onContentModified();
    void onContentModified(int value);
    void onContentModified(const QString& text);
    void testEmail();
    void updateIpSensorDialog();
    void updateResetAlarmDialog();

    void on_conditionIpCamSensorButton_clicked();
    void on_resetAlarmButton_clicked();
    void on_actionSpotMonitorButton_clicked();
    void on_actionEnlargeButton_clicked();
    void on_actionRelayButton_clicked();
    void on_actionIpCamRelayButton_clicked();
    void on_actionEmailButton_clicked();
    void on_actionFtpButton_clicked();
    void on_actionPtzButton_clicked();
    void on_conditionCameraMotionButton_clicked();
    void on_conditionCameraVideoLossButton_clicked();
    void on_conditionCameraIvaButton_clicked();
    void on_conditionCameraPosKeywordButton_clicked();

    void on_conditionCameraMotionTableWidget_itemSelectionChanged();
    void on_conditionCameraVideoLossTableWidget_itemSelectionChanged();
    void on_conditionCameraIvaTableWidget_itemSelectionChanged();
    void on_conditionCameraPosKeywordTableWidget_itemSelectionChanged();
    void on_conditionSensorHighTableWidget_itemSelectionChanged();
    void on_conditionSensorLowTableWidget_itemSelectionChanged();
    void on_actionAlarmResetHighTableWidget_itemSelectionChanged();
    void on_actionAlarmResetLowTableWidget_itemSelectionChanged();

    void on_conditionNoEdit_textChanged(const QString& text);
    void on_conditionNameEdit_textChanged(const QString& text);
    void on_conditionDescriptionEdit_textChanged(const QString& text);
    void on_conditionTriggerAllRadio_clicked();
    void on_conditionTriggerAnyRadio_clicked();
    void on_actionSpotMonitorCheck_clicked(bool checked);
    void on_actionEnlargeCheck_clicked(bool checked);
    void on_actionRelayCheck_clicked(bool checked);
    void on_actionIpCamRelayCheck_clicked(bool checked);
    void on_actionEmailCheck_clicked(bool checked);
    void on_actionFtpCheck_clicked(bool checked);
    void on_actionPtzCheck_clicked(bool checked);
    void on_conditionSensorTriggerDurationSpin_valueChanged(int value);
    void on_actionAlarmResetTimeSpin_valueChanged(int value);

    void on_conditionApplyButton_clicked();
    void on_actionApplyButton_clicked();
    void on_conditionCancelButton_clicked();
    void on_actionCancelButton_clicked();
    void on_tabWidget_currentChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Which side of a sensor pair a table holds, for the conflict rules.
    struct SensorSide {
        QTableWidget* changed;
        QTableWidget* sameLevelOtherSide;
        QTableWidget* otherLevelSameSide;
        bool askResetQuestion;
    };
    // The words of one sensor pair list (condition or reset) and its log names.
    struct SensorPairWords {
        int32_t* high;
        int32_t* low;
        // "condition sensor No " or "action alarm reset No ".
        const char* logName;
    };

    void initPage();
    void connectModifiedSignals();
    void connectDialogs();
    void initTables();

    // Refresh.
    void loadData();
    QString capabilityPath(int kind);
    void readCapabilities();
    bool selectRecord();
    void buildTables();
    void applyLimits();
    void sizeTables();
    void showConditionTabQuietly();
    void refuseNewRule();

    // Showing the rule.
    void showAlarm();
    void showCameras();
    void showSensorPairs(QTableWidget* high, QTableWidget* low, const SensorPairWords& words);
    void showActions();
    void showNewRuleDefaults();
    void checkTriggerAny(bool any);

    // Applying.
    void applyCondition();
    void applyAction();
    void storeName();
    void storeCameraFlags();
    void storeSensorPairs();
    void storeSensorPair(QTableWidget* high, QTableWidget* low, const SensorPairWords& words);
    void storeActionSwitches();
    void storeCountWords(bool posCameraCount);
    // Add or set; false when the recorder refused (the caution box was shown).
    bool storeRecord();

    // Cancel and tab change.
    void restoreFromRecord();
    void cancelEdits(bool resetPtz);

    // Editing rules.
    void clearCamerasSelectedIn(QTableWidget* source, QTableWidget* target);
    void applyTriggerAllRule();
    void runSensorRule(const SensorSide& side);
    void setButtonByCheck(QWidget* button, bool checked);
    static void clampSpin(QSpinBox* spin, int value, const CapabilityNumberItem& item);

    // Dialogs.
    void attachDialogs();
    void loadCameraDataOnce();
    void openDialog(QDialog* dialog);
    void openDialogFlickering(QDialog* dialog);

    QTableWidgetItem* cameraCell(QTableWidget* table, int camera) const;
    QTableWidgetItem* sensorCell(QTableWidget* table, int sensor) const;
    SensorPairWords conditionWords();
    SensorPairWords resetWords();

    UiAlarmActionEmailDialog emailDialog_{nullptr};
    UiAlarmActionEnlargeCameraViewDialog enlargeDialog_{nullptr};
    UiAlarmActionFtpDialog ftpDialog_{nullptr};
    UiAlarmActionIpCamRelayDialog ipCamRelayDialog_{nullptr};
    UiAlarmActionPtzPresetDialog ptzDialog_{nullptr};
    UiAlarmActionRelayDialog relayDialog_{nullptr};
    UiAlarmActionSpotMonitorDialog spotMonitorDialog_{nullptr};
    UiAlarmConditionIpCamSensorDialog ipSensorDialog_{nullptr};
    UiAlarmConditionMotionDialog motionDialog_{nullptr};
    UiAlarmConditionIvaDialog ivaDialog_{nullptr};
    UiAlarmConditionVideoLossDialog videoLossDialog_{nullptr};
    UiAlarmConditionPosKeywordDialog posKeywordDialog_{nullptr};
    UiAlarmActionTestEmailDialog testEmailDialog_{nullptr};
    UiAlarmResetAlarmDialog resetAlarmDialog_{nullptr};

    IfAlarmCapability alarmCapability_;
    IfAlarmSetting alarmSetting_;
    IfAlarmSensor sensorSetting_{true};
    IfAlarmRelay relaySetting_{true};
    IfCameraPtzControl ptzControl_;
    IfCameraSetting cameraSetting_;

    std::unique_ptr<Ui::UiAlarmSettingForm> form_;

    int alarmIndex_ = -1;
    int cameraNumber_ = 0;
    int sensorNumber_ = 0;
    int resetSensorNumber_ = 0;
    int previousCameraNumber_ = 0;
    int previousSensorNumber_ = 0;
    int previousResetSensorNumber_ = 0;
    int currentTab_ = kConditionTab;
    bool cameraDataLoaded_ = false;
    bool modified_ = false;
    // Set while a rule clears cells, so that the table handlers do not react to it.
    bool holdCameraRules_ = false;
    bool holdSensorRules_ = false;

    AlarmRuleRecord* record_ = nullptr;
    AlarmList* alarms_ = nullptr;
    CameraSettingList* cameras_ = nullptr;
    AlarmIoSettings* sensors_ = nullptr;
    AlarmConditionCapability* conditionCapability_ = nullptr;
    AlarmActionCapability* actionCapability_ = nullptr;
    SystemMaximumCapability* systemCapability_ = nullptr;
};
