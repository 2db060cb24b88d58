// The device status table end to end: the real settings library over the real SDK, logged into the recorder
// emulator through the connection manager. The emulator answers the status queries as a recorder does:
// bandwidth 123456, a disk of 100 GB and one of 512 MB free, its clock at 2024-06-01 12:00:00 and every
// camera's status, with video loss on the camera entries 0, 2 and 35.
#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "search/UiDeviceLogViewer.h"

namespace {

constexpr int kCameraEntries = 36;

std::vector<std::string> recorderOptions() {
    std::vector<std::string> options = {"--user", "ops:s3cret", "--port", "0"};
    const auto add = [&options](const char* option, const std::string& value) {
        options.insert(options.end(), {option, value});
    };
    // Two disks of the storage table: 100 GB and 512 MB free.
    for (const char* line :
         {"1100001/-1/70:2", "1100001/-1/62:64", "1100001/-1/121/index=0:5", "1100001/-1/121/index=1:9",
          "1100003/5/122:GB", "1100003/5/45:100", "1100003/9/122:MB", "1100003/9/45:512"})
        add("--setting", line);
    // The system information (received bandwidth) and the clock.
    add("--setting-reply", "40=0/-1/9/type=66:123456");
    add("--setting-reply", "47=0/-1/28/type=84/unit=6:LINUX-1717243200-0");
    // The channel status of every camera in order, the video-loss flag as Item 133.
    for (int camera = 0; camera < kCameraEntries; ++camera) {
        const bool lost = camera == 0 || camera == 2 || camera == 35;
        add("--setting-reply", "9=0/" + std::to_string(camera) + "/133:" + (lost ? "1" : "0"));
    }
    return options;
}

class DeviceStatusAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    }

    void TearDown() override {
        panel.reset();
        session.close();
    }

    QAbstractItemModel* table() const { return panel->findChild<QTableView*>("tableView")->model(); }
    QStringList row(int index) const {
        QStringList cells;
        for (int column = 0; column < table()->columnCount(); ++column)
            cells.append(table()->index(index, column).data().toString());
        return cells;
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{recorderOptions()};
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<UiDeviceLogViewer> panel;
};

TEST_F(DeviceStatusAgainstEmulator, TheFirstTableShowsTheRecordersStatusAsTheSettingsLibraryReadsIt) {
    panel = std::make_unique<UiDeviceLogViewer>();

    ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; }, 60000));

    EXPECT_EQ(row(0), QStringList({"DVR 1", "127.0.0.1", "Connecting", "123456 Bps", "102912 MB",
                                   "2024/06/01 12:00:00", "", "1 3 36 "}));
}

} // namespace
