// The system pages over the demo's recorder (the emulator with the demo's settings store and replies, as
// scripts/demo starts it): what an operator sees is the recorder's own clock, language, address, disk and
// temperature, not the blanks of a recorder that answers nothing.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QTableView>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "setup/system/UiSystemConfigurationForm.h"
#include "setup/system/UiSystemInformationForm.h"
#include "setup/system/UiSystemSettingForm.h"

namespace {

// Reads the display texts from the model, top row first, so rows scrolled out of sight count as
// well. The page must have a table view of that name with a model set, as neither is checked.
QStringList demoColumnOf(const QWidget& page, const char* view, int column) {
    const QAbstractItemModel* model = page.findChild<QTableView*>(QString::fromLatin1(view))->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.append(model->index(row, column).data().toString());
    }
    return texts;
}

// The recorder's date when the test began or ended (the emulator's clock runs at UTC).
class DemoRecorderAgainstEmulator : public ::testing::Test {
protected:
    // Tokyo is nine hours ahead of UTC, so a page that converted the recorder's time to local time
    // would show the next day from 15:00 UTC on. tzset() makes the C library take up the changed
    // variable.
    void SetUp() override {
        qputenv("TZ", "Asia/Tokyo");
        tzset();
        ASSERT_TRUE(emulator.started());
        // A fatal failure inside open() only leaves open() itself; the wrapper makes it end SetUp
        // too, so the test body does not run without a session.
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    }
    void TearDown() override { session.close(); }

    // Accepts two days because midnight may pass during a test: with `before` taken at 23:59:59,
    // the page may rightly show either that day or the next.
    static bool isRecorderDay(const QDate& date, const QDate& before) {
        return date == before || date == QDateTime::currentDateTimeUtc().date();
    }

    // Members are destroyed in reverse order: the session goes before the emulator it talks to,
    // and the data folder goes last.
    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{std::vector<std::string>{
        "--user", "ops:s3cret", "--port", "0", "--cameras", "4", "--setting-file", DEMO_RECORDER_SETTINGS,
        "--setting-reply-file", DEMO_RECORDER_REPLIES, "--download-folder", DEMO_RECORDER_DOWNLOADS}};
    setuptest::SelectedRecorderSession session;
};

TEST_F(DemoRecorderAgainstEmulator, TheOverviewShowsLanguageTodayTheAddressAndFreeSpace) {
    const QDate before = QDateTime::currentDateTimeUtc().date();
    UiSystemSettingForm page;
    page.refreshSetting();
    page.show();

    const QStringList shown = demoColumnOf(page, "systemStatusTableView", 1);
    // Guards the fixed indexes below; the disk text is taken from the last row, so rows in between
    // do not matter.
    ASSERT_GE(shown.size(), 4) << shown.join('|').toStdString();
    EXPECT_EQ(shown[0], "English");
    // The first ten characters are the date, and the time after them is dropped. A text in another
    // format gives an invalid date, which matches neither day.
    const QDate day = QDate::fromString(shown[1].left(10), QStringLiteral("yyyy/MM/dd"));
    EXPECT_TRUE(isRecorderDay(day, before)) << shown[1].toStdString();
    EXPECT_EQ(shown[2], "192.168.1.100");
    EXPECT_EQ(shown.last(), "Free space 1650 GB");
}

TEST_F(DemoRecorderAgainstEmulator, TheInformationPageShowsNameVersionsBandwidthsAndTemperature) {
    UiSystemInformationForm page;
    page.refreshSetting();
    page.show();

    // Joining the column checks the number, order and text of the rows at once. 38 degrees Celsius
    // are 100.4 Fahrenheit, shown as 100.
    EXPECT_EQ(demoColumnOf(page, "informationTableView", 1).join('\n').toStdString(),
              "Demo Recorder\n3.1.0\n1.4.2\n184320 Bps\n1258291 Bps\n38 \u2103 / 100 \u2109");
}

TEST_F(DemoRecorderAgainstEmulator, TheConfigurationShowsTodayInEnglishAtUtc) {
    const QDate before = QDateTime::currentDateTimeUtc().date();
    auto page = std::make_unique<UiSystemConfigurationForm>();
    page->setCurrentChild(-1);
    page->enterPage();
    page->refreshSetting();
    page->setCurrentTab(0);
    page->show();

    const QDate shown = page->findChild<QDateEdit*>(QStringLiteral("dateEdit"))->date();
    EXPECT_TRUE(isRecorderDay(shown, before)) << shown.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("languageComboBox"))->currentText(), "English");
    // The entry expected for UTC, although this process runs in Tokyo's zone.
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("timeZoneComboBox"))->currentIndex(), 15);
    // Filling the widgets from the recorder must not count as an edit.
    EXPECT_FALSE(page->isModified());
}

} // namespace
