// The camera status page over the demo's recorder (the emulator with the demo's options, as scripts/demo
// starts it), logged in as the demo's account: its three analog cameras and its IP camera are shown
// connected, the recorder's search finds the demo's IP cameras, and an analog camera renamed and applied
// keeps its name and stays analog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "DemoRecorderOptions.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "WaitWithEvents.h"
#include "setup/camera/UiCameraConnectionDialog.h"
#include "setup/camera/UiCameraStatusForm.h"

namespace {

constexpr int kDemoCameras = 4;
// Rows count from 0, so the IP camera is the fourth row, after the analog ones in rows 0 to 2.
constexpr int kIpCameraRow = 3;

class CameraStatusDemoRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        // The page reads the selected recorder, so the login has to succeed before openPage; a
        // failure ends the set-up and the test body does not run.
        ASSERT_NO_FATAL_FAILURE(
            session.open(emulator.port(), QStringLiteral("admin"), QStringLiteral("admin")));
        openPage();
    }
    // The page goes while its recorder is still connected; only then is the session closed.
    void TearDown() override {
        page.reset();
        session.close();
    }

    // Also serves to reopen the page: the new form is built first, and the assignment then deletes
    // the old one.
    void openPage() {
        page = std::make_unique<UiCameraStatusForm>();
        page->show();
        page->refreshSetting();
    }
    QTableWidget* table() const { return page->findChild<QTableWidget*>(QStringLiteral("statusCameraView")); }
    // The type column holds a combo box as cell widget, not an item. A row without one gives an
    // empty string, which fails the comparison instead of crashing.
    QString typeOf(int row) const {
        const auto* type = qobject_cast<QComboBox*>(table()->cellWidget(row, 1));
        return type != nullptr ? type->currentText() : QString();
    }
    // visualItemRect is in viewport coordinates, so the click is sent to the viewport and not to
    // the table.
    void selectRow(int row) {
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {},
                          table()->visualItemRect(table()->item(row, 0)).center());
    }
    QLineEdit* nameField() const { return page->findChild<QLineEdit*>(QStringLiteral("infoNameEdit")); }

    // Members are built in this order and destroyed in reverse, so the data folder exists before
    // the emulator starts and outlasts the emulator, session and page.
    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{testsupport::demoRecorderOptions()};
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<UiCameraStatusForm> page;
};

TEST_F(CameraStatusDemoRecorder, ShowsThreeAnalogCamerasAndTheIpCameraConnected) {
    // The table may hold more rows than cameras, with the spare ones hidden. Four visible rows in
    // total, together with rows 0 to 3 each being visible below, means that no later row shows.
    int shown = 0;
    for (int row = 0; row < table()->rowCount(); ++row) {
        shown += table()->isRowHidden(row) ? 0 : 1;
    }
    EXPECT_EQ(shown, kDemoCameras);
    for (int row = 0; row < kDemoCameras; ++row) {
        SCOPED_TRACE(row);
        ASSERT_FALSE(table()->isRowHidden(row));
        EXPECT_EQ(typeOf(row), row == kIpCameraRow ? "IP" : "Analog");
        EXPECT_EQ(table()->item(row, 5)->text(), "Connected");
        EXPECT_EQ(table()->item(row, 6)->data(Qt::DisplayRole).toInt(), 25);
        EXPECT_EQ(table()->item(row, 7)->data(Qt::DisplayRole).toInt(), 1024);
    }
    EXPECT_EQ(table()->item(kIpCameraRow, 2)->text(), "192.168.1.201");
    EXPECT_EQ(table()->item(kIpCameraRow, 3)->text(), "Quor");
    EXPECT_EQ(table()->item(kIpCameraRow, 4)->text(), "QC-200");
}

TEST_F(CameraStatusDemoRecorder, ARenamedAnalogCameraKeepsItsNameAndStaysAnalog) {
    selectRow(0);
    ASSERT_EQ(nameField()->text(), "Camera 1");
    // With the old text selected, the first key typed replaces it; otherwise the new name would be
    // mixed into "Camera 1".
    nameField()->selectAll();
    QTest::keyClicks(nameField(), QStringLiteral("Lobby"));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("infoApplyButton")), Qt::LeftButton);

    // The recorder announces the camera connected, which ends the dialog's wait.
    UiCameraConnectionDialog* dialog = page->getConnectionDialog();
    // Visibility is asked for too, so that a dialog that has not opened yet does not pass for one
    // whose wait has ended.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return dialog->isVisible() && !dialog->isConnecting(); }));
    dialog->close();

    // A new form has to read the cameras again, so the name checked below is not just the text
    // typed into the old one.
    openPage();
    EXPECT_EQ(typeOf(0), "Analog");
    selectRow(0);
    EXPECT_EQ(nameField()->text(), "Lobby");
}

TEST_F(CameraStatusDemoRecorder, ASearchFindsTheDemosIpCameras) {
    auto* search = page->findChild<QPushButton*>(QStringLiteral("autoSearchButton"));
    QTest::mouseClick(search, Qt::LeftButton);

    // An enabled button stands for the end of the search, so the click must have disabled it by
    // the time this wait begins.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return search->isEnabled(); }));
    const QAbstractItemModel* found = page->findChild<QTableView*>(QStringLiteral("autoCameraView"))->model();
    EXPECT_EQ(found->rowCount(), 3);
}

} // namespace
