/*
 * Declares a page that owns the access objects for configuration, users and versions and keeps
 * plain pointers into their data. Most edit slots just raise the modified flag, while loading,
 * writing and checking are left to private steps that the public calls run in a fixed order. The
 * names of the on_ slots are part of the wiring: Qt connects them to the widgets of the form by
 * name, so renaming a widget or slot breaks the link without a compile error.
 */
#pragma once

#include <QDate>
#include <QTime>

#include <memory>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "interface/setup/common/IfSystemConfiguration.h"
#include "interface/setup/common/IfUserSetting.h"
#include "interface/setup/user/IfSystemVersion.h"
#include "setup/UiFormObject.h"
#include "setup/system/IfSystemCapability.h"

class DateEditObjectEventFilter;
class KyvCalendarDialog;
class QDateEdit;
class QTimeEdit;
class UiSystemBasicSettingForm;
class UiUpgradeDialog;

namespace Ui {
class UiSystemConfigurationForm;
}

// The setup page of the recorder's general behaviour: the basic settings form on "General", daylight
// saving, console login and display options on "Advanced", and reboot, factory reset, upgrades and the
// configuration import and export on "Config/Update". Both settings tabs work on one cached record. GUI
// thread only.
class UiSystemConfigurationForm : public UiFormObject {
    Q_OBJECT
public:
    explicit UiSystemConfigurationForm(QWidget* parent = nullptr);
    ~UiSystemConfigurationForm() override;

    // True when either settings tab has unapplied edits; setModified below changes the advanced
    // tab's flag only.
    bool isModified() override;
    void setModified(bool value) override;
    // Acts on the current tab alone and returns nothing; a caller that needs the outcome can check
    // isModified afterwards.
    void apply() override;
    void refreshSetting() override;
    void setCurrentTab(int index) override;

    // The pointers returned here and below stay owned by this form and must not be deleted by the
    // caller.
    UiSystemBasicSettingForm* basicSettingForm() const { return basicForm; }
    UiUpgradeDialog* upgradeDialog() const { return upgrade; }
    KyvCalendarDialog* startCalendarDialog() const { return startCalendar.get(); }
    KyvCalendarDialog* endCalendarDialog() const { return endCalendar.get(); }

public slots:
    // Refuses an invalid daylight-saving period with a message; false when refused or not applied.
    bool on_advancedApplyPushButton_clicked();
    // Restores the values of the cached record; no request goes to the recorder.
    void on_advancedCancelPushButton_clicked() { loadAdvancedTab(); }

private slots:
    void on_mod1lGoupBox_clicked(bool checked);
    void on_mode2GroupBox_clicked(bool checked);
    void on_dellightSavingTimeGroupBox_clicked() { setModified(true); }
    void on_autoLoginCheckBox_clicked() { setModified(true); }
    // Runs for changes made by code too, because valueChanged does not tell them from typing.
    void on_autoScanSpinBox_valueChanged(int) { setModified(true); }
    void on_posDisplayTimeSpinBox_valueChanged(int) { setModified(true); }
    void ondateChanged(QDate) { setModified(true); }
    void ontimeChanged(QTime) { setModified(true); }
    void oncomboBoxcurrentIndexChanged(int) { setModified(true); }
    void oncalanderPushButtonclicked();
    void oncalanderPushButton2_clicked();
    // The number selects the job in the shared upgrade dialog: 0 and 1 are the two updates, 2 the
    // import and 3 the export.
    void on_updatePVPushButton_clicked() { showUpgradeJob(0); }
    void on_updateIPMpushButton_clicked() { showUpgradeJob(1); }
    void on_importPushButton_clicked() { showUpgradeJob(2); }
    void on_exportPushButton_clicked() { showUpgradeJob(3); }
    void on_pushButton_clicked();
    void on_rebootPushButton_clicked();

private:
    // Not a slot, so that the form's by-name connection cannot reach it before construction ends.
    void on_sysetmConfigurationTabWidget_currentChanged(int index);

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void embedBasicForm();
    void initControls();
    void connectEditSignals();
    void initKeyboardButton();
    void initCalendars();
    void resetControls();
    void applyCapabilityItems();
    void applyAdvanceCapability();
    void readCapabilityRecords();
    void updateCalendarLooks();
    void fillDefaultUsers();
    void loadAdvancedTab();
    void loadWeekRule(const DaylightTimeBlock& daylight);
    void loadDateRule(const DaylightTimeBlock& daylight);
    void selectDefaultUser(const char* name);
    void writeAdvancedTab();
    void writeDaylightTime(DaylightTimeBlock& daylight);
    bool periodIsValid() const;
    bool leaveTab();
    void hideCalendars();
    void toggleCalendar(KyvCalendarDialog* shown, KyvCalendarDialog* other);
    void showUpgradeJob(int type);
    bool confirm(const QString& text);
    void retranslate();

    // The basic form holds a pointer to this object, so it must not be replaced while the page
    // lives.
    IfSystemConfiguration configuration;
    IfUserSetting userSetting;
    IfSystemVersion systemVersion;
    IfSystemCapability capability;
    // Null until a capability file has been read; applyAdvanceCapability checks for that.
    SystemAdvanceCapability* advanceCapability = nullptr;
    SystemBasicCapability* basicCapability = nullptr;
    // Top-level: the dialogs drop any parent.
    std::unique_ptr<KyvCalendarDialog> startCalendar;
    std::unique_ptr<KyvCalendarDialog> endCalendar;
    DateEditObjectEventFilter* startDateFilter = nullptr;
    DateEditObjectEventFilter* endDateFilter = nullptr;
    Ui::UiSystemConfigurationForm* ui = nullptr;
    UiSystemBasicSettingForm* basicForm = nullptr;
    UiUpgradeDialog* upgrade = nullptr;
    // Points to the record inside configuration and is not deleted here. Both tabs write to it
    // directly, so it can hold values not yet sent.
    SystemConfigurationRecord* configurationRecord = nullptr;
    // May be null, as may its entries; fillDefaultUsers then leaves the box empty.
    SettingListHeader* userList = nullptr;
    // Stands for the advanced tab only; the basic form keeps its own flag.
    bool modified = false;
    bool languageChanging = false;
    // The tab last accepted, not always the visible one: during a tab change it still names the
    // tab being left.
    int currentTab = 0;
};
