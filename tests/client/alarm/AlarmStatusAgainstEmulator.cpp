// The alarm status page end to end: the real settings library over the real SDK, logged into the recorder
// emulator through the connection manager; the emulator's settings store holds three rules and the alarm
// schedule, and is read back after the page's changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "setup/UiSetupCheckBoxWidget.h"
#include "setup/alarm/UiAlarmStatusForm.h"
#include "widgets/UiScheduleTableWidget.h"

namespace {

const std::string kSeedFile = std::string(QUOR_SETTING_DATA) + "/alarm-rules-a1-a2-a3.txt";

// Members are built in the order they are declared, so the data folder exists and the emulator is
// launched before SetUp runs. Port 0 lets the emulator find a free port, which SetUp then asks it
// for. The page must be gone before the session closes, which TearDown sees to.
class AlarmStatusAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
        page = std::make_unique<UiAlarmStatusForm>();
        page->show();
        page->refreshSetting();
        QApplication::processEvents();
    }
    void TearDown() override {
        page.reset();
        session.close();
        // No test here expects a message box. The text after the check is evaluated only when it
        // fails, so first() is not called on an empty list.
        EXPECT_TRUE(answerer.boxes().isEmpty()) << answerer.boxes().first().text.toStdString();
    }

    // Fetches the store again on each call and compares whole lines, so the id and value must
    // match exactly.
    bool stored(const std::string& line) {
        const std::vector<std::string> lines = emulator.settingStoreLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    template <typename Widget> Widget* child(const char* name) const {
        return page->findChild<Widget*>(QString::fromLatin1(name));
    }
    // Hidden rows are left out, so a rule counts as gone whether its row was removed or only
    // hidden. Column 2 holds the name.
    QStringList listedNames() const {
        auto* table = child<QTableWidget>("alarmListView");
        QStringList names;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (!table->isRowHidden(row)) {
                names.append(table->item(row, 2)->text());
            }
        }
        return names;
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{
        std::vector<std::string>{"--user", "ops:s3cret", "--port", "0", "--setting-file", kSeedFile}};
    setuptest::SelectedRecorderSession session;
    ModalBoxAnswerer answerer;
    std::unique_ptr<UiAlarmStatusForm> page;
};

TEST_F(AlarmStatusAgainstEmulator, ListsTheRecordersRules) {
    EXPECT_EQ(listedNames(), (QStringList{"A1", "A2", "A3"}));
    EXPECT_EQ(child<QTableWidget>("alarmListView")->item(1, 3)->text(), "second rule");
}

TEST_F(AlarmStatusAgainstEmulator, AppliedScheduleReachesTheRecorder) {
    child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    QApplication::processEvents();
    QTest::mouseClick(child<QRadioButton>("scheduleDisableRadio"), Qt::LeftButton);
    auto* grid = child<UiScheduleTableWidget>("scheduleRegularTable");
    // The clicked cell is row 1, column 10. It comes back below as the line with index=1, where
    // the digit at position 10, counted from zero, is the only 1 among 24.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 10)).center());

    QTest::mouseClick(child<QPushButton>("scheduleApplyButton"), Qt::LeftButton);

    EXPECT_TRUE(stored("3100002/-1/100/index=1/number=24/unit=1:000000000010000000000000"));
    // The row above was not clicked and stays all zero, which shows that the change did not spill
    // over.
    EXPECT_TRUE(stored("3100002/-1/100/index=0/number=24/unit=1:000000000000000000000000"));
    EXPECT_FALSE(page->isModified());
}

// The checkbox in row 1 marks A2 for deletion. The others keep their ids: A3 is still stored under
// 3, not moved up to 2.
TEST_F(AlarmStatusAgainstEmulator, DeletingTheSecondRowLeavesTheOtherTwo) {
    auto* table = child<QTableWidget>("alarmListView");
    // The cast is unchecked and relies on column 0 holding this widget type in every row used
    // here.
    QTest::mouseClick(static_cast<UiSetupCheckBoxWidget*>(table->cellWidget(1, 0))->getCheckBox(), Qt::LeftButton);

    QTest::mouseClick(child<QPushButton>("alarmDeleteButton"), Qt::LeftButton);

    EXPECT_TRUE(stored("3100001/1/69:A1"));
    EXPECT_FALSE(stored("3100001/2/69:A2"));
    EXPECT_TRUE(stored("3100001/3/69:A3"));
    EXPECT_EQ(listedNames(), (QStringList{"A1", "A3"}));
}

} // namespace
