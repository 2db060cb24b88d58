#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "BackupEventLog.h"
#include "BackupNotifyRelay.h"
#include "FramedDialogFixture.h"
#include "ScratchFolder.h"
#include "export/UiBackupDialog.h"

namespace exporttest {

// The manual backup dialog in its framed panel, shown offscreen, over the connection manager logged into
// emulator A (4 cameras in the live view's tree) and emulator B (2 cameras), with a third stored recorder C
// that never connects and has no camera. Camera 0's period on A is sent slowly enough to be stopped midway.
// A's cameras are recorded from 2013-05-01 07:00:00 on, cameras 0 and 1 only until 11:00:00 (the recorder's
// wall clock read as UTC). The dialog is wired to the manager as the main window wires it: the backup events
// through a relay, the recorder's disconnection and removal, all queued. Groups and boxes are counted from 1
// as the form names them.
class BackupDialogFixture : public FramedDialogFixture<UiBackupDialog> {
public:
    // The recorders' rows in the server box and the camera tree.
    static constexpr int kRowA = 0;
    static constexpr int kRowB = 1;
    static constexpr int kRowC = 2;

protected:
    static constexpr const char* kSlowFile = "/Quor/BU/0/x/DayBlockFile_1.dat";
    static constexpr uint32_t kRecordingStart = 1367391600;
    static constexpr uint32_t kRecordingEnd = 1367406000;

    void SetUp() override;
    void TearDown() override;

    QCheckBox* box(int group, int number) const {
        return child<QCheckBox>(QStringLiteral("ckx%1_g%2").arg(number, 2, 10, QLatin1Char('0')).arg(group));
    }
    QCheckBox* allBox(int group) const { return child<QCheckBox>(QStringLiteral("ckxAll_g%1").arg(group)); }
    QGroupBox* groupBox(int group) const { return child<QGroupBox>(QStringLiteral("group%1").arg(group)); }
    // Whether the box is usable once its group is.
    bool usable(int group, int number) const { return box(group, number)->isEnabledTo(groupBox(group)); }

    void chooseServer(int row);
    // Presses "Add" until the group is shown.
    void showGroup(int group);
    // The group's start and end: seconds since 1970 of the recorder's wall clock read as UTC.
    void setPeriod(int group, uint32_t start, uint32_t end);
    // waitUntil, with the GUI thread's events delivered meanwhile.
    static bool waitProcessing(const std::function<bool()>& condition);
    // "OK" as a successful calculation leaves it.
    void enableOk() const { button("btnOK")->setEnabled(true); }

    testsupport::RecorderEmulatorProcess emulatorA{slowOptions(recordPath("a"))};
    testsupport::RecorderEmulatorProcess emulatorB{acceptingOptions(recordPath("b"))};
    managertest::StoredRecorder a;
    managertest::StoredRecorder b;
    testsupport::ScratchFolder scratch;
    BackupEventLog eventsOfA;
    std::unique_ptr<BackupNotifyRelay> relay;

private:
    static std::vector<std::string> slowOptions(const std::string& recordPath);
};

} // namespace exporttest
