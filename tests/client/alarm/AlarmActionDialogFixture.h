#pragma once

// The relay output, FTP, spot monitor and enlarge view dialogs as the alarm rule page holds them: pointed at
// the blocks of a guarded rule record, the action capabilities read from a capability file through the
// page's holder (retrieve times 5 to 300, default 10; enlarge 3 to 120, default 15; spot restore 5 to 60,
// default 10; the before-alarm times "5", "10", "15" and no after-alarm times), the recorder's relay
// settings and a camera list of 36 slots with 4 cameras.

#include <QDialog>
#include <QString>

#include <cstddef>
#include <memory>

#include "AlarmConditionDialogFixture.h"
#include "QuorSetting.h"
#include "interface/setup/alarm/IfAlarmCapability.h"

namespace alarmactiontest {

constexpr std::size_t kSpotBlockAt = 25004;
constexpr std::size_t kEnlargeBlockAt = 25032;
constexpr std::size_t kRelayBlockAt = 25044;
constexpr std::size_t kFtpBlockAt = 34988;

class AlarmActionDialogFixture : public alarmconditiontest::AlarmConditionDialogFixture {
protected:
    void SetUp() override;

    // The action record of the holder; all zero while the holder has read no file.
    const AlarmActionCapability* actionCapability() { return capability.getActionCapabilityData(); }
    // That many relays reported, the first 96 named "R1" and on.
    void reportRelays(int count);

    // A check box takes clicks on its mark and text only, at its left.
    static void clickCheck(QWidget* check);
    static void pressOk(const QDialog& dialog);
    static void pressCancel(const QDialog& dialog);
    // The text of the dialog's only caution box, empty when there was none; fails on more than one.
    QString onlyCaution() const;

    IfAlarmCapability capability;
    std::unique_ptr<AlarmIoSettings> relays = std::make_unique<AlarmIoSettings>();
    CameraSettingList cameras{4, 36, nullptr};
};

} // namespace alarmactiontest
