#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QWidget>

#include <memory>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "setup/system/IfSystemCapability.h"

class DateEditObjectEventFilter;
class IfSystemConfiguration;
class KyvCalendarDialog;

namespace Ui {
class UiSystemBasicSettingForm;
}

// The "General" tab of the system configuration page: the recorder's clock, language, video standard and
// time server. It works on the owner's IfSystemConfiguration and its cached record; dates and times are the
// recorder's wall clock at UTC offset 0, whatever the workstation's zone. GUI thread only.
class UiSystemBasicSettingForm : public QWidget {
    Q_OBJECT
public:
    explicit UiSystemBasicSettingForm(QWidget* parent = nullptr);
    ~UiSystemBasicSettingForm() override;

    void setConfiguration(IfSystemConfiguration* owner);
    // Not owned; may be null. Takes effect at the next applyCapability or load.
    void setCapability(SystemBasicCapability* record) { capabilityRecord = record; }
    void applyCapability();
    void loadSetting();
    void clearControls();
    bool isModified() const { return modified; }
    void setModified(bool value);
    void hideCalendar();
    KyvCalendarDialog* calendarDialog() const { return calendar.get(); }

public slots:
    // Writes the form to the recorder and reads it back; a refused request keeps the form modified and
    // returns false.
    bool on_applyPushButton_clicked();
    void on_cancelPushButton_clicked() { loadSetting(); }
    void hideEvent(QHideEvent* event) override;

private slots:
    void ondateChanged(QDate date);
    void ontimeChanged(QTime time);
    void on_dateEdit_dateChanged(QDate date);
    void on_timeEdit_timeChanged(QTime time);
    void onLineEdittextChanged(const QString& text);
    void on_timeServerLineEdit_textChanged(const QString& text);
    void onCheckBoxclicked();
    void on_languageComboBox_currentIndexChanged(int index);
    void on_timeZoneComboBox_currentIndexChanged(int index);
    void on_automaticSyncComboBox_currentIndexChanged(int index);
    void on_timeSyncPushButton_clicked();
    void oncalanderPushButtonclicked();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectSlots();
    void fillStaticLists();
    void initHelpers();
    void markModified();
    void markDateTimeChanged();
    void showControls();
    void showClock();
    void saveControls();
    void writeTimeServerBlock(TimeServerBlock& block) const;
    void updateCalendarLook();
    void retranslate();

    Ui::UiSystemBasicSettingForm* ui;
    IfSystemConfiguration* configuration = nullptr;
    SystemConfigurationRecord* configurationRecord = nullptr;
    KyvTime* timeRecord = nullptr;
    SystemBasicCapability* capabilityRecord = nullptr;
    IfSystemCapability capability;
    // Top-level: the dialog drops any parent.
    std::unique_ptr<KyvCalendarDialog> calendar;
    DateEditObjectEventFilter* dateEditFilter = nullptr;
    bool modified = false;
    bool dateTimeChanged = false;
    bool languageChanging = false;
};
