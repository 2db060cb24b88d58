// The camera status page over the demo's recorder (the emulator with the demo's settings store, replies and
// IP cameras, as scripts/demo starts it), logged in as the demo's account: its four analog cameras are shown
// connected, and the recorder's search finds the demo's IP cameras.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "WaitWithEvents.h"
#include "setup/camera/UiCameraStatusForm.h"

namespace {

constexpr int kDemoCameras = 4;

class CameraStatusDemoRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        ASSERT_NO_FATAL_FAILURE(
            session.open(emulator.port(), QStringLiteral("admin"), QStringLiteral("admin")));
        page = std::make_unique<UiCameraStatusForm>();
        page->show();
        page->refreshSetting();
    }
    void TearDown() override {
        page.reset();
        session.close();
    }

    QTableWidget* table() const { return page->findChild<QTableWidget*>(QStringLiteral("statusCameraView")); }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{std::vector<std::string>{
        "--user", "admin:admin", "--port", "0", "--cameras", "4", "--setting-file", DEMO_RECORDER_SETTINGS,
        "--setting-reply-file", DEMO_RECORDER_REPLIES, "--search-file",
        std::string("/Quor/IPCamSearchService=") + DEMO_IP_CAMERAS}};
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<UiCameraStatusForm> page;
};

TEST_F(CameraStatusDemoRecorder, ShowsFourConnectedAnalogCameras) {
    int shown = 0;
    for (int row = 0; row < table()->rowCount(); ++row) {
        shown += table()->isRowHidden(row) ? 0 : 1;
    }
    EXPECT_EQ(shown, kDemoCameras);
    for (int row = 0; row < kDemoCameras; ++row) {
        SCOPED_TRACE(row);
        ASSERT_FALSE(table()->isRowHidden(row));
        const auto* type = qobject_cast<QComboBox*>(table()->cellWidget(row, 1));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->currentText(), "Analog");
        EXPECT_EQ(table()->item(row, 5)->text(), "Connected");
        EXPECT_EQ(table()->item(row, 6)->data(Qt::DisplayRole).toInt(), 25);
        EXPECT_EQ(table()->item(row, 7)->data(Qt::DisplayRole).toInt(), 1024);
    }
}

TEST_F(CameraStatusDemoRecorder, ASearchFindsTheDemosIpCameras) {
    auto* search = page->findChild<QPushButton*>(QStringLiteral("autoSearchButton"));
    QTest::mouseClick(search, Qt::LeftButton);

    ASSERT_TRUE(testsupport::waitWithEvents([&] { return search->isEnabled(); }));
    const QAbstractItemModel* found = page->findChild<QTableView*>(QStringLiteral("autoCameraView"))->model();
    EXPECT_EQ(found->rowCount(), 3);
}

} // namespace
