#pragma once

#include "setup/alarm/UiAlarmActionDialog.h"

namespace Ui {
class UiAlarmActionRelayDialog;
}

// The "Relay Output" action of an alarm rule: which of the recorder's relays the alarm switches on, one table
// row per relay with its name and "On" or "Off", and whether, and after how many seconds, they are switched
// back. A click on a row's status switches it. OK holds the retrieve time to the action capabilities' range,
// Cancel shows the block again.
class UiAlarmActionRelayDialog : public UiAlarmActionDialog {
    Q_OBJECT

public:
    explicit UiAlarmActionRelayDialog(QWidget* parent = nullptr);
    ~UiAlarmActionRelayDialog() override;

    // The block edited, the action capabilities (retrieve time range and default) and the recorder's relay
    // settings, which give the number of relays (at most the block's 32) and their names.
    void setSettingTarget(AlarmRelayBlock* block, const AlarmActionCapability* capability,
                          const AlarmIoSettings* relays);
    // Shows the block, also for a rule not yet stored (-1), whose block the page has cleared.
    void initSetting(int alarmIndex);
    // Writes pending edits into the relay words and the retrieve words of the block; nothing when none.
    void saveSetting();

    void accept() override;

public slots:
    void onTableWidgetClicked(int row, int column);

protected:
    void showBlockAgain() override;
    void retranslate() override;

private:
    void fillRelayTable();
    void loadRetrieve();
    void showState(int row, int32_t state);
    int relayCount() const;

    Ui::UiAlarmActionRelayDialog* form_;
    const AlarmActionCapability* capability_ = nullptr;
    AlarmRelayBlock* block_ = nullptr;
    const AlarmIoSettings* relays_ = nullptr;
};
