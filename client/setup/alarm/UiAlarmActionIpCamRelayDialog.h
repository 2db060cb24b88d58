#pragma once

#include <cstdint>
#include <memory>

#include "QuorSetting.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiAlarmActionIpCamRelayDialog;
}
class AlarmIpCamPointTable;

// The "IP Camera Relay" action of an alarm rule: which relays of the recorder's IP cameras the alarm switches
// on. The camera list shows the IP cameras with relays, the table the relays of the chosen camera with their
// state, which a click on the "Status" cell toggles. The rule page writes the states into the rule's camera
// relay block with saveSetting when it applies the rule; only the relay words are touched, never the block's
// relay count after them. GUI thread only.
class UiAlarmActionIpCamRelayDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    static constexpr int kStatusColumn = 2;

    explicit UiAlarmActionIpCamRelayDialog(QWidget* parent = nullptr);
    ~UiAlarmActionIpCamRelayDialog() override;

    // The rule's camera relay block (edited) and the recorder's camera list.
    void setSettingTarget(AlarmCameraRelayBlock* block, const CameraSettingList* cameras);
    // Rebuilds list and table when a camera list is bound; leaves the dialog unmodified.
    void initSetting(int alarmIndex);
    void loadSetting();
    // Writes the state of every row, shown or hidden, and clears modified; nothing when not modified.
    void saveSetting();
    bool isModified() const { return modified_; }

    // Cancel: the table shows the block again and nothing is pending.
    void reject() override;

signals:
    void alarmModified();

public slots:
    void onListWidgetSelectionChanged();
    void onTableWidgetClicked(int row, int column);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showState(int row, int32_t state);
    // The block's word of that relay, or null outside the block's rows or without a block.
    int32_t* relayWord(int camera, int relay) const;

    Ui::UiAlarmActionIpCamRelayDialog* form_;
    AlarmCameraRelayBlock* block_ = nullptr;
    const CameraSettingList* cameras_ = nullptr;
    int alarmIndex_ = -1;
    bool modified_ = false;
    std::unique_ptr<AlarmIpCamPointTable> points_;
};
