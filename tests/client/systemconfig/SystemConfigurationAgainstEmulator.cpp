// The system configuration page end to end: the real settings library over the real SDK, logged into the
// recorder emulator through the connection manager; the emulator's settings store holds the configuration
// and the users, its scripted reply gives the clock and its download folder the capability file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LobbyRecorder.h"
#include "ModalBoxAnswerer.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"
#include "XmlPath.h"
#include "setup/system/UiSystemConfigurationForm.h"

namespace {

// Language 0, time zone 15, daylight saving off, the clock at 2024-01-02 03:04:05 and the users "admin" and
// "op"; the recorder's model and its served "System.xml" (the demo recorder's, with the 40 time zones) give
// the language and time-zone lists, as the setup tree finds them.
std::vector<std::string> configurationRecorder(const std::string& recordPath,
                                               const std::string& downloadFolder) {
    // The lobby options come first; this page's own recording path and settings are appended
    // behind them.
    std::vector<std::string> options =
        setuptest::lobbyRecorderOptions(downloadFolder, SERVED_SYSTEM_CAPABILITY);
    // The reboot test reads this same file back through postedBodies, so the path passed here must
    // be the fixture's recordPath.
    options.insert(options.end(), {"--record", recordPath});
    // The seeds use the form in which settingStoreLines lists the store: the line ending in
    // 38/type=18:0 here is looked up as 38/type=18:1 once daylight saving has been applied.
    // Changing a seed therefore changes what the tests expect.
    const std::vector<std::string> settings = {
        "1300001/-1/127:1",         "1300002/-1/118/type=113:15",
        "1300003/-1/38/type=18:0",  "1300003/-1/65/type=18:0",
        "4000001/-1/70:2",          "4000001/-1/62:64",
        "4000001/-1/121/index=0:1", "4000001/-1/121/index=1:2",
        "4100001/1/123:admin",      "4100001/2/123:op",
    };
    for (const std::string& setting : settings) {
        options.insert(options.end(), {"--setting", setting});
    }
    return options;
}

// Each test gets its own emulator, folders and session, so a setting stored by one test cannot
// reach the next. The page is not made in SetUp: a test calls enterPage first, and child relies on
// that.
class SystemConfigurationAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        // Tokyo is nine hours ahead of UTC, so a clock wrongly converted to local time would show
        // 12:04:05 instead of 03:04:05. It is set before the page exists, and tzset makes the C
        // library take it up.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
        ASSERT_TRUE(emulator.started());
        // A fatal failure inside open returns from open alone; this wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    }
    void TearDown() override {
        // The page goes while the session is still open, and the session closes while the
        // emulator, a member destroyed later, still exists.
        page.reset();
        session.close();
    }

    // Fetches the listing anew on each call, so it shows the store after the latest apply. An
    // empty listing fails here by name rather than as a puzzling missing line.
    std::vector<std::string> storeListing() const {
        std::vector<std::string> lines = emulator.settingStoreLines();
        EXPECT_FALSE(lines.empty()) << "the emulator's settings store";
        return lines;
    }
    // Compares whole lines, so a value of 1 is not mistaken for one that merely begins with 1,
    // such as 15.
    bool stored(const std::string& line) const {
        const std::vector<std::string> listing = storeListing();
        return std::find(listing.begin(), listing.end(), line) != listing.end();
    }

    // As the setup tree enters a page.
    void enterPage() {
        page = std::make_unique<UiSystemConfigurationForm>();
        page->setCurrentChild(-1);
        page->enterPage();
        page->refreshSetting();
        page->setCurrentTab(0);
        page->show();
    }

    // ASSERT cannot be used in a function that returns a value, so an unknown name is reported and
    // null goes back to the caller. Names must follow the form's own spelling, odd ones included.
    template <typename T> T* child(const char* name) const {
        T* found = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder scratch;
    std::string recordPath = scratch.file("requests.record");
    testsupport::ScratchFolder served;
    // Its initializer reads recordPath and served, so both must stay declared above it.
    // Destruction runs in reverse, which ends the emulator before its folders go.
    testsupport::RecorderEmulatorProcess emulator{configurationRecorder(recordPath, served.path())};
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<UiSystemConfigurationForm> page;
};

TEST_F(SystemConfigurationAgainstEmulator, ShowsTheRecorderClockAndItsUsers) {
    enterPage();

    // The recorder's wall clock must appear unchanged although the client runs in Tokyo.
    EXPECT_EQ(child<QDateEdit>("dateEdit")->date(), QDate(2024, 1, 2));
    EXPECT_EQ(child<QTimeEdit>("timeEdit")->time(), QTime(3, 4, 5));
    EXPECT_EQ(child<QComboBox>("languageComboBox")->currentText(), "English");
    EXPECT_EQ(child<QComboBox>("timeZoneComboBox")->count(), 40);
    // The escape takes exactly four hex digits, so the text reads as UTC, a plus-minus sign and
    // 00:00.
    EXPECT_EQ(child<QComboBox>("timeZoneComboBox")->currentText(), QStringLiteral("UTC\u00B100:00"));
    EXPECT_EQ(child<QComboBox>("automaticSyncComboBox")->count(), 4);
    auto* users = child<QComboBox>("defaultUserComboBox");
    ASSERT_EQ(users->count(), 2);
    EXPECT_EQ(users->itemText(0), "admin");
    EXPECT_EQ(users->itemText(1), "op");
    // Filling the widgets from the recorder must not count as an edit.
    EXPECT_FALSE(page->isModified());
}

TEST_F(SystemConfigurationAgainstEmulator, AnAppliedDateRuleKeepsItsBiasInMinutes) {
    enterPage();
    child<QTabWidget>("sysetmConfigurationTabWidget")->setCurrentIndex(1);
    child<QGroupBox>("dellightSavingTimeGroupBox")->setChecked(true);
    child<QDateEdit>("startDateEdit")->setDate(QDate(2024, 3, 31));
    child<QTimeEdit>("startTimeEdit")->setTime(QTime(2, 0));
    child<QDateEdit>("endDateEdit")->setDate(QDate(2024, 10, 27));
    child<QTimeEdit>("endTimeEdit")->setTime(QTime(3, 0));
    // The date rule's bias is split over two editors, one read for its hour and one for its
    // minute: 1 hour and 30 minutes make 1 * 60 + 30 = 90.
    child<QTimeEdit>("hhTimeEdit")->setTime(QTime(1, 0));
    child<QTimeEdit>("ssTimeEdit")->setTime(QTime(0, 30));

    QTest::mouseClick(child<QPushButton>("advancedApplyPushButton"), Qt::LeftButton);

    EXPECT_TRUE(stored("1300003/-1/38/type=18:1"));
    EXPECT_TRUE(stored("1300003/-1/65/type=18:0"));
    const std::vector<std::string> listing = storeListing();
    // The index is left open, so the line is matched by its start and its ending. The size check
    // keeps the unsigned subtraction from wrapping on a short line.
    EXPECT_TRUE(std::any_of(listing.begin(), listing.end(), [](const std::string& line) {
        return line.rfind("1300003/-1/54/type=51/index=", 0) == 0 && line.size() > 3 &&
               line.compare(line.size() - 3, 3, ":90") == 0;
    }));
    // Read back and split again.
    EXPECT_EQ(child<QTimeEdit>("hhTimeEdit")->time().hour(), 1);
    // The stored 90 minutes must come back as 1 hour in one editor and 30 minutes in the other.
    EXPECT_EQ(child<QTimeEdit>("ssTimeEdit")->time().minute(), 30);
    EXPECT_EQ(child<QDateEdit>("startDateEdit")->date(), QDate(2024, 3, 31));
    EXPECT_FALSE(page->isModified());
}

TEST_F(SystemConfigurationAgainstEmulator, AConfirmedRebootReachesTheRecorder) {
    enterPage();
    child<QTabWidget>("sysetmConfigurationTabWidget")->setCurrentIndex(2);
    // The answerer must exist before the click, because the confirmation box is modal and holds up
    // the click until it is answered.
    ModalBoxAnswerer answerer(QMessageBox::Yes);

    QTest::mouseClick(child<QPushButton>("rebootPushButton"), Qt::LeftButton);

    const std::vector<std::string> bodies =
        testsupport::RecorderEmulatorProcess::postedBodies(recordPath, "/Quor/SettingService");
    EXPECT_TRUE(std::any_of(bodies.begin(), bodies.end(), [](const std::string& body) {
        // The XPath count comes back as text, hence the comparison with a string. One body holding
        // exactly one such request is enough, whatever else was posted.
        return testsupport::xpathOf(body, "count(//Request[@name=110])") == "1";
    }));
}

} // namespace
