// The storage page end to end: the real settings library over the real SDK, logged into the recorder
// emulator through the connection manager; the emulator's settings store holds the disks and the options.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "setup/system/UiSystemStroageSettingForm.h"

namespace {

// Two single disks of 500 GB, one a USB drive, and deletion of recordings after 30 days.
std::vector<std::string> storageSettings() {
    // The values of the two index lines, 5 and 9, are the ids under which the loop below files the
    // disks. The line ending in "type=70:30" holds the 30 days that the test reads, edits and
    // looks up again.
    std::vector<std::string> lines = {"1100001/-1/70:2",         "1100001/-1/62:64",
                                      "1100001/-1/121/index=0:5", "1100001/-1/121/index=1:9",
                                      "1440001/-1/70:0",          "1440001/-1/62:64",
                                      "1100002/-1/38/type=55:1",  "1100002/-1/38/type=70:1",
                                      "1100002/-1/29/type=70:30", "1100002/-1/38/type=71:0",
                                      "1100002/-1/29/type=71:90", "1100002/-1/38/type=57:1",
                                      "1100002/-1/38/type=154:0", "1100002/-1/29/type=154:0"};
    // Gives both disks the same items under their own id, so the first one starts with
    // "1100003/5/69:sata-1" and the second with "1100003/9/69:usb-1".
    for (const auto& [id, name] : {std::pair{"5", "sata-1"}, std::pair{"9", "usb-1"}}) {
        const std::string disk = std::string("1100003/") + id + "/";
        for (const std::string& item : {"69:" + std::string(name), std::string("66:ST500"), std::string("122:GB"),
                                        std::string("110:1"), std::string("120/type=112:1"), std::string("32:500"),
                                        std::string("45:200"), std::string("120/type=33:ext4")}) {
            lines.push_back(disk + item);
        }
    }
    // Port 0 leaves the choice of a free port to the system, which is why SetUp asks the emulator
    // for its port.
    std::vector<std::string> options = {"--user", "ops:s3cret", "--port", "0"};
    for (const std::string& line : lines) {
        options.insert(options.end(), {"--setting", line});
    }
    return options;
}

class StoragePageAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        // Without the macro a fatal failure inside open would not end SetUp here. After a failed
        // SetUp the test body is skipped, but TearDown still runs.
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    }
    void TearDown() override {
        // The page goes first, while the session it was opened on still stands.
        page.reset();
        session.close();
    }

    // Reads the settings on the recorder's side, so a check sees what arrived there and not what
    // the page believes. EXPECT is used because a fatal assertion cannot stand in a function that
    // returns a value.
    std::vector<std::string> storeListing() const {
        std::vector<std::string> lines = emulator.settingStoreLines();
        EXPECT_FALSE(lines.empty()) << "the emulator's settings store";
        return lines;
    }

    // As the setup tree enters a page.
    void enterPage() {
        page = std::make_unique<UiSystemStroageSettingForm>();
        page->setCurrentChild(-1);
        page->enterPage();
        page->refreshSetting();
        page->setCurrentTab(0);
        page->show();
    }

    // Members are built in this order and destroyed in reverse, so the data folder is there before
    // the emulator and the session and outlives both.
    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{storageSettings()};
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<UiSystemStroageSettingForm> page;
};

TEST_F(StoragePageAgainstEmulator, ShowsTheDisksAndKeepsTheDaysThatWereApplied) {
    enterPage();
    auto* used = page->findChild<QTableView*>("storageUsedTableView");
    auto* days = page->findChild<QLineEdit*>("deleteRecordLineEdit");
    ASSERT_NE(used, nullptr);
    ASSERT_NE(days, nullptr);
    ASSERT_EQ(used->model()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(used->model()->index(row, 4).data().toString(), "500 GB") << row;
    }
    EXPECT_EQ(days->text(), "30");

    days->selectAll();
    // The typed digits replace the selected "30"; without the selection they would be added to it.
    QTest::keyClicks(days, "45");
    QTest::mouseClick(page->findChild<QPushButton*>("applyPushButton"), Qt::LeftButton);

    // Nothing waits between the click and this read, so the apply has to be complete when the
    // click returns.
    const std::vector<std::string> listing = storeListing();
    EXPECT_NE(std::find(listing.begin(), listing.end(), "1100002/-1/29/type=70:45"), listing.end());
    // The old line must be gone as well: the new value replaces the setting and does not stand
    // beside it.
    EXPECT_EQ(std::find(listing.begin(), listing.end(), "1100002/-1/29/type=70:30"), listing.end());
    EXPECT_FALSE(page->isModified());
    // This edit is never applied. The refresh must overwrite it with the recorder's 45, which
    // shows that the field is filled from the store.
    days->setText("7");
    page->refreshSetting();
    EXPECT_EQ(days->text(), "45");
}

} // namespace
