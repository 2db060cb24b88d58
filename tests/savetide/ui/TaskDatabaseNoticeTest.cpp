// The main window over a task database that another program holds locked, and over a damaged one: the window
// comes at once and says why the pages are empty and disabled, fills them once the database is free, and a
// damaged database kept aside is told in one box.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSpinBox>
#include <QTableView>

#include <fstream>
#include <memory>
#include <string>

#include "IfSQLProcess.h"
#include "ModalBoxAnswerer.h"
#include "OwnedManager.h"
#include "SavetideFiles.h"
#include "ScopedDataFolder.h"
#include "UiBackupWindow.h"
#include "UiSavetide.h"
#include "WaitWithEvents.h"

namespace savetideforms {
namespace {

// SetUp() only prepares the database file. Each test brings the file into its state first and
// makes the window afterwards, and notice(), storageRows() and recordingKeepDays() need that
// window.
class TaskDatabaseNotice : public ::testing::Test {
protected:
    // The IfSQLProcess lives only for its own block, so it is gone before the seed is written to
    // the same file.
    void SetUp() override {
        { IfSQLProcess database; }
        ASSERT_TRUE(savetidefiles::sqliteRows(database(), savetidefiles::kSeedKeepDaysAndStorage));
    }

    std::string database(const std::string& name = "Savetide.db3") const {
        return savetidefiles::savetideFile(dataFolder, name);
    }
    QLabel* notice() const { return window->findChild<QLabel*>(QStringLiteral("labelDatabaseStatus")); }
    int storageRows() const {
        return window->mainForm()
            ->findChild<QTableView*>(QStringLiteral("tableViewStorage"))
            ->model()
            ->rowCount();
    }
    int recordingKeepDays() const {
        return window->mainForm()->findChild<QSpinBox*>(QStringLiteral("spxDeleteRecord"))->value();
    }

    testsupport::ScopedDataFolder dataFolder;
    OwnedManager manager;
    // Declared last and so destroyed first, while the manager and the data folder still exist.
    std::unique_ptr<UiBackupWindow> window;
};

TEST_F(TaskDatabaseNotice, ALockedDatabaseIsSaidAndItsDataShownOnceFree) {
    savetidefiles::DatabaseLockHolder holder(database());
    ASSERT_TRUE(holder.holding());
    // Catches a box that should not come; the list must still be empty at the end, as a lock is
    // told in the label only.
    ModalBoxAnswerer answerer;
    window = std::make_unique<UiBackupWindow>(true);

    ASSERT_NE(notice(), nullptr);
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return notice()->isVisible(); }));
    EXPECT_TRUE(notice()->text().contains(QStringLiteral("held locked by another program")))
        << notice()->text().toStdString();
    EXPECT_FALSE(window->mainForm()->isEnabled());
    EXPECT_EQ(storageRows(), 0);

    ASSERT_TRUE(holder.letGo());
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return !notice()->isVisible(); }));
    EXPECT_TRUE(window->mainForm()->isEnabled());
    // The seeded storage and the 3 keep days appear without any call from the test: letting go of
    // the lock is enough.
    EXPECT_EQ(storageRows(), 1);
    EXPECT_EQ(recordingKeepDays(), 3);
    EXPECT_TRUE(answerer.boxes().isEmpty());
}

TEST_F(TaskDatabaseNotice, ADamagedDatabaseIsToldOnceInABox) {
    // 9000 equal bytes replace the whole file, so it no longer begins with an SQLite header.
    std::ofstream(database(), std::ios::binary | std::ios::trunc) << std::string(9000, '\x5a');
    ModalBoxAnswerer answerer;
    window = std::make_unique<UiBackupWindow>(true);

    ASSERT_TRUE(testsupport::waitWithEvents([&] { return answerer.boxes().size() == 1; }));
    const QString text = answerer.boxes()[0].text;
    EXPECT_TRUE(text.contains(QString::fromStdString(database("Savetide.db3.damaged"))))
        << text.toStdString();
    EXPECT_FALSE(notice()->isVisible());
    EXPECT_TRUE(window->mainForm()->isEnabled());
    // 7 and not the seeded 3, so the value does not come from the damaged file's former content.
    EXPECT_EQ(recordingKeepDays(), 7);
    // Gives a second box 300 ms to turn up before the count is checked again.
    testsupport::handleEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(answerer.boxes().size(), 1);
}

} // namespace
} // namespace savetideforms
