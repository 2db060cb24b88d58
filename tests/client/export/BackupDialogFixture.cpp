/*
 * Sets up the backup dialog over two connected recorders and one that stays offline, and offers
 * helpers that operate its form. SetUp logs in first, then builds the camera tree and the dialog,
 * wires the signals and shows the panel last. The connections are queued, so their slots run only
 * when the GUI thread handles events, which waitProcessing() does between checks.
 */
#include "BackupDialogFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QTimeEdit>
#include <QCoreApplication>

#include "WaitUntil.h"

namespace exporttest {

void BackupDialogFixture::SetUp() {
    ASSERT_TRUE(emulatorA.started());
    ASSERT_TRUE(emulatorB.started());
    a.port = emulatorA.port();
    b.port = emulatorB.port();
    store({&a, &b, &c});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    ASSERT_TRUE(log.waitFor("deviceConnected", b.dvrId));
    eventsOfA.watch(manager, a.dvrId);
    cameraTree = std::make_unique<testsupport::RecorderCameraTree>(QList<int>{4, 2, 0});
    frameDialog(QStringLiteral("  Manual Backup"), 8);
    relay = std::make_unique<BackupNotifyRelay>(manager);
    QObject::connect(relay.get(), &BackupNotifyRelay::receiveBackupServiceNotify, dialog,
                     &UiBackupDialog::onReceivedNotifciation, Qt::QueuedConnection);
    QObject::connect(manager, &DVRConnectManager::deviceDisconnecting, dialog,
                     &UiBackupDialog::onReceiveDvrDisconnected, Qt::QueuedConnection);
    QObject::connect(manager, &DVRConnectManager::deviceRemoved, dialog, &UiBackupDialog::onReceiveDvrDeleted,
                     Qt::QueuedConnection);
    ASSERT_TRUE(showPanel());
}

void BackupDialogFixture::TearDown() {
    // The panel goes before the relay, and both go before the base class ends its part.
    panel.reset();
    relay.reset();
    FramedDialogFixture::TearDown();
}

std::vector<std::string> BackupDialogFixture::slowOptions(const std::string& recordPath) {
    std::vector<std::string> options = acceptingOptions(recordPath);
    options.insert(options.end(), {"--slow", std::string(kSlowFile) + "=65536:50", "--recording-start",
                                   std::to_string(kRecordingStart)});
    // Cameras 0 and 1 get a gap from kRecordingEnd on, which leaves 1367406000 - 1367391600 =
    // 14400 seconds, or four hours, of recording. Other cameras have no such end.
    for (const char* camera : {"0", "1"}) {
        options.insert(options.end(), {"--recording-gap", std::string(camera) + "=" +
                                                              std::to_string(kRecordingEnd) + "-" +
                                                              "4000000000"});
    }
    return options;
}

void BackupDialogFixture::chooseServer(int row) {
    child<QComboBox>(QStringLiteral("cbxServer"))->setCurrentIndex(row);
}

void BackupDialogFixture::setPeriod(int group, uint32_t start, uint32_t end) {
    // The form's widgets carry the group as a suffix, so group 2 uses dateEditStart_g2.
    const QString suffix = QStringLiteral("_g%1").arg(group);
    child<QDateEdit>("dateEditStart" + suffix)->setDate(wallClock(start).date());
    child<QTimeEdit>("timeEditStart" + suffix)->setTime(wallClock(start).time());
    child<QDateEdit>("dateEditEnd" + suffix)->setDate(wallClock(end).date());
    child<QTimeEdit>("timeEditEnd" + suffix)->setTime(wallClock(end).time());
}

bool BackupDialogFixture::waitProcessing(const std::function<bool()>& condition) {
    return testsupport::waitUntil([&condition] {
        QCoreApplication::processEvents();
        return condition();
    });
}

void BackupDialogFixture::showGroup(int group) {
    // The loop also ends once "Add" is hidden, so a group that cannot be shown does not keep it
    // running forever.
    while (groupBox(group)->isHidden() && !button("btnAdd")->isHidden()) {
        click(button("btnAdd"));
    }
}

} // namespace exporttest
