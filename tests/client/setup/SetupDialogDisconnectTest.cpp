// A setup dialog over two recorders: only the disconnect of the recorder being set up closes it.
#include "SetupDialogFixture.h"

#include "core/CurrentSetupDevice.h"
#include "setup/UiSetupBaseDialog.h"

#include <QTest>
#include <QTimer>

using testsupport::RecorderEmulatorProcess;

namespace {

constexpr auto kCheckInterval = std::chrono::milliseconds(300);
// A dialog still open this long after the drop has missed the disconnect.
constexpr int kPatienceMilliseconds = 60000;

class SetupDialogDisconnectTest : public setuptest::SetupDialogFixture {
protected:
    // Runs from the base SetUp. The emulators are members and already started by then, so their
    // ports can be copied into the records before these are stored.
    DVRConnectManager* startManager() override {
        a.port = emulatorA.port();
        b.port = emulatorB.port();
        store({&a, &b});
        return start(kCheckInterval);
    }
    void SetUp() override {
        SetupDialogFixture::SetUp();
        // Both recorders must be connected before a test starts, or dropping one would cause no
        // disconnect to observe.
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        ASSERT_TRUE(log.waitFor("deviceConnected", b.dvrId));
        setCurrentSetupDevice(a.dvrId);
    }
    void TearDown() override {
        setCurrentSetupDevice(QUuid());
        SetupDialogFixture::TearDown();
    }

    static bool dropNotify(const RecorderEmulatorProcess& emulator) {
        return emulator.control("POST", "/emulator/drop-notify", "") == 200;
    }

    RecorderEmulatorProcess emulatorA{acceptingOptions(recordPath("a"))};
    RecorderEmulatorProcess emulatorB{acceptingOptions(recordPath("b"))};
    managertest::StoredRecorder a;
    managertest::StoredRecorder b;
};

} // namespace

TEST_F(SetupDialogDisconnectTest, TheCurrentRecorderDisconnectingRejectsTheDialog) {
    UiSetupBaseDialog dialog(nullptr, "Recorder");
    // exec blocks until the dialog closes, so the drop is queued first and runs inside the
    // dialog's own event loop.
    QTimer::singleShot(0, &dialog, [this] { EXPECT_TRUE(dropNotify(emulatorA)); });
    // Ends a dialog that missed the disconnect with Accepted, so the test fails after a minute
    // instead of hanging. The dialog is the timer's context, so nothing fires once it is gone.
    QTimer::singleShot(kPatienceMilliseconds, &dialog, &QDialog::accept);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(log.count("deviceDisconnecting", a.dvrId), 1);
}

TEST_F(SetupDialogDisconnectTest, AnotherRecorderDisconnectingLeavesTheDialogOpen) {
    UiSetupBaseDialog dialog(nullptr, "Recorder");
    // show returns at once, unlike exec, which lets the test go on while the dialog is open.
    dialog.show();
    ASSERT_TRUE(dropNotify(emulatorB));
    ASSERT_TRUE(QTest::qWaitFor([this] { return log.count("deviceDisconnected", b.dvrId) == 1; },
                                kPatienceMilliseconds));
    // Keeps processing events for two check intervals, 2 * 300 = 600 ms, so that a late rejection
    // would still reach the dialog.
    QTest::qWait(static_cast<int>(kCheckInterval.count()) * 2);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(log.count("deviceDisconnecting", a.dvrId), 0);
}
