// The three system pages end to end: the real settings library over the real SDK, logged into the recorder
// emulator through the connection manager, in a zone 9 hours from UTC so that any conversion of the
// recorder's clock to local time shows.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "FramedSetupArea.h"
#include "LobbyRecorder.h"
#include "ModalBoxAnswerer.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/system/UiNetworkSettingForm.h"
#include "setup/system/UiSystemInformationForm.h"
#include "setup/system/UiSystemSettingForm.h"

namespace {

// The texts of the column, one a line.
std::string columnOf(const QWidget& page, const char* view, int column) {
    // Each row gives one line, also when its text is empty, so comparing the result checks the
    // number and order of the rows along with their texts.
    const QAbstractItemModel* model = page.findChild<QTableView*>(QString::fromLatin1(view))->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.append(model->index(row, column).data().toString());
    }
    return texts.join(QLatin1Char('\n')).toStdString();
}

// Runs the pages against a live emulator process in place of scripted answers. The members are
// built in order, the served folder before the emulator that is given its path, and destroyed in
// reverse.
class SystemPagesAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        // The C library takes over the new zone at tzset(), so both calls come before the session
        // opens and any page reads the clock.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
        ASSERT_TRUE(emulator.started());
        // A fatal failure inside open() would only leave that function; the macro makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    }
    void TearDown() override {
        session.close();
        UiGlobalHolder::getInstance()->setMainWindow(nullptr);
        // No test here expects a message box. The text of the first one is looked up only if the
        // check fails, when the list is known to have an entry.
        EXPECT_TRUE(answerer.boxes().isEmpty()) << answerer.boxes().first().text.toStdString();
    }
    // Compares whole lines, so the setting number and the value must both match.
    bool stored(const std::string& line) const {
        const std::vector<std::string> lines = emulator.settingStoreLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder served;
    testsupport::RecorderEmulatorProcess emulator{
        setuptest::lobbyRecorderOptions(served.path(), SYSTEM_CAPABILITY_FILE)};
    setuptest::SelectedRecorderSession session;
    ModalBoxAnswerer answerer;
};

TEST_F(SystemPagesAgainstEmulator, TheOverviewShowsTheRecordersLanguageClockAddressesAndFreeSpace) {
    UiSystemSettingForm page;
    page.refreshSetting();
    page.show();

    // The emulator's clock must appear unchanged: a conversion from UTC to Tokyo time would turn
    // 03:04:05 into 12:04:05.
    EXPECT_EQ(columnOf(page, "systemStatusTableView", 1),
              "English\n2024/01/02 03:04:05\n192.0.2.30\n192.0.2.40\nFree space 900 GB");
}

TEST_F(SystemPagesAgainstEmulator, TheInformationPageShowsNameVersionsBandwidthsAndTemperature) {
    UiSystemInformationForm page;
    page.refreshSetting();
    page.show();

    EXPECT_EQ(columnOf(page, "informationTableView", 1),
              "Lobby\n1.2.3\n4.5.6\n1000 Bps\n2000 Bps\n41 \u2103 / 105 \u2109");
}

TEST_F(SystemPagesAgainstEmulator, ANameAppliedOnTheNetworkPageIsStored) {
    UiNetworkSettingForm page;
    setuptest::FramedSetupArea window;
    UiGlobalHolder::getInstance()->setMainWindow(&window);
    window.frame.resize(1200, 800);
    page.show();
    page.refreshSetting();
    auto* name = page.findChild<QLineEdit*>(QStringLiteral("serverNameLineEdit"));
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->text(), "Lobby");

    // The key goes in behind the loaded name, giving "Lobby2", and marks the page as modified.
    QTest::keyClicks(name, QStringLiteral("2"));
    ASSERT_TRUE(page.isModified());
    page.apply();

    // Checks the emulator's own store and not just the page, so the name must really have
    // travelled through the SDK. Applying also clears the modified mark and keeps the new text in
    // the field.
    EXPECT_TRUE(stored("1200001/-1/69:Lobby2"));
    EXPECT_FALSE(page.isModified());
    EXPECT_EQ(name->text(), "Lobby2");
}

} // namespace
