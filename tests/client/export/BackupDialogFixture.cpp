#include "BackupDialogFixture.h"

#include <QComboBox>
#include <QTest>

namespace exporttest {

void BackupDialogFixture::SetUp() {
    ASSERT_TRUE(emulatorA.started());
    ASSERT_TRUE(emulatorB.started());
    a.port = emulatorA.port();
    b.port = emulatorB.port();
    // Nothing listens there.
    c.ip = "127.0.0.3";
    c.port = 1;
    store({&a, &b, &c});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    ASSERT_TRUE(log.waitFor("deviceConnected", b.dvrId));
    eventsOfA.watch(manager, a.dvrId);
    cameraTree = std::make_unique<testsupport::RecorderCameraTree>(QList<int>{4, 2, 0});
    panel = std::make_unique<UiBaseWidget>(nullptr, QStringLiteral("  Manual Backup"), 8, false, 0);
    dialog = new UiBackupDialog(panel.get());
    panel->setContentWidget(dialog);
    panel->setResizable(false);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
}

void BackupDialogFixture::TearDown() {
    panel.reset();
    cameraTree.reset();
    ManagerFixture::TearDown();
}

std::vector<std::string> BackupDialogFixture::slowOptions(const std::string& recordPath) {
    std::vector<std::string> options = acceptingOptions(recordPath);
    options.insert(options.end(), {"--slow", std::string(kSlowFile) + "=65536:50"});
    return options;
}

void BackupDialogFixture::chooseServer(int row) {
    child<QComboBox>(QStringLiteral("cbxServer"))->setCurrentIndex(row);
}

void BackupDialogFixture::click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

void BackupDialogFixture::showGroup(int group) {
    while (groupBox(group)->isHidden() && !button("btnAdd")->isHidden()) {
        click(button("btnAdd"));
    }
}

} // namespace exporttest
