// The hardware device page end to end: the real settings library over the real SDK, logged into the recorder
// emulator through the connection manager; the emulator serves the POS capability and keeps the devices that
// the page adds and deletes in its settings store.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QTest>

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
#include "ShownDialog.h"
#include "setup/system/UiSystemHardwareDeviceDialog.h"
#include "setup/system/UiSystemHardwareDeviceForm.h"

namespace {

// "POS1" local on port 0 and "Remote1" on remote port 1, beside the capability of four local ports.
std::vector<std::string> posRecorderOptions(const std::string& downloadFolder) {
    std::vector<std::string> options = setuptest::lobbyRecorderOptions(downloadFolder, POS_CAPABILITY_FILE);
    // Each entry is a path and, after the colon, its value. The entries under 1410001 have to
    // agree with the two devices described under 1410002, as the test later expects both to change
    // together.
    const std::vector<std::string> settings = {
        "1410001/-1/70:2",          "1410001/-1/62:16",        "1410001/-1/121/index=0:1",
        "1410001/-1/121/index=1:2", "1410002/1/121:1",         "1410002/1/69:POS1",
        "1410002/1/91:P-A",         "1410002/1/21:0",          "1410002/1/10:9600",
        "1410002/1/65/type=62:0",   "1410002/2/121:2",         "1410002/2/69:Remote1",
        "1410002/2/91:P-B",         "1410002/2/10:19200",      "1410002/2/65/type=62:1",
        "1410002/2/120/type=156:1", "1410002/2/55:192.0.2.50",
    };
    for (const std::string& setting : settings) {
        // The option and its value are two separate arguments, and the option is repeated for each
        // setting.
        options.insert(options.end(), {"--setting", setting});
    }
    return options;
}

class HardwareDeviceAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        // A failed ASSERT inside open only leaves open itself; the wrapper makes it end SetUp too.
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    }
    void TearDown() override {
        // The page goes first, while the session it works over is still open. The boxes are
        // checked last, so that one raised while closing counts as well.
        page.reset();
        session.close();
        EXPECT_TRUE(answerer.boxes().isEmpty()) << answerer.boxes().first().text.toStdString();
    }

    // The store's lines of the POS devices' names, in entry order.
    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        // Keeps lines such as "1410002/1/69:POS1" and drops the other entries of the same device.
        for (const std::string& line : emulator.settingStoreLines()) {
            if (line.rfind("1410002/", 0) == 0 && line.find("/69:") != std::string::npos) {
                names.push_back(line);
            }
        }
        return names;
    }
    bool stored(const std::string& line) const {
        // Asks the emulator again at each call, so the answer reflects what the page has stored by
        // then.
        const std::vector<std::string> lines = emulator.settingStoreLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // As the setup tree enters a page.
    void enterPage() {
        page = std::make_unique<UiSystemHardwareDeviceForm>();
        page->refreshSetting();
        page->show();
    }
    QTableView* view() const { return page->findChild<QTableView*>(QStringLiteral("tableView")); }
    QPushButton* button(const char* name) const {
        return page->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // The order matters: the served folder must exist before the emulator's options name it.
    // Destruction runs the other way, so page and session are gone before the emulator, and the
    // emulator before its folder.
    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder served;
    testsupport::RecorderEmulatorProcess emulator{posRecorderOptions(served.path())};
    setuptest::SelectedRecorderSession session;
    ModalBoxAnswerer answerer;
    std::unique_ptr<UiSystemHardwareDeviceForm> page;
};

TEST_F(HardwareDeviceAgainstEmulator, AnAddedDeviceIsStoredThenDeletedAgain) {
    enterPage();
    // The page starts with the two devices from the emulator's options; column 2 holds the name.
    ASSERT_EQ(view()->model()->rowCount(), 2);
    EXPECT_EQ(view()->model()->index(0, 2).data().toString(), "POS1");

    QTest::mouseClick(button("vaziAddPushButton"), Qt::LeftButton);
    UiSystemHardwareDeviceDialog* dialog = testsupport::shownDialog<UiSystemHardwareDeviceDialog>();
    ASSERT_NE(dialog, nullptr);
    // Nothing is typed into the dialog, so the name POS3 and the value 21:1, beside the 21:0 of
    // POS1, are its own proposals.
    dialog->accept();

    // Read from the emulator's store and not from the page, so this shows that the device really
    // reached the recorder.
    EXPECT_EQ(storedNames(),
              (std::vector<std::string>{"1410002/1/69:POS1", "1410002/2/69:Remote1", "1410002/3/69:POS3"}));
    EXPECT_TRUE(stored("1410002/3/21:1"));
    EXPECT_TRUE(stored("1410002/3/65/type=62:0"));
    // The new device also changes the shared entries: the value 2 becomes 3, and since the index
    // counts from 0, the third device stands at index 2.
    EXPECT_TRUE(stored("1410001/-1/70:3"));
    EXPECT_TRUE(stored("1410001/-1/121/index=2:3"));
    ASSERT_EQ(view()->model()->rowCount(), 3);
    EXPECT_EQ(view()->model()->index(2, 2).data().toString(), "POS3");

    const QModelIndex added = view()->model()->index(2, 2);
    // An item view receives its mouse events in the viewport, and visualRect is given in the
    // viewport's coordinates. The click selects the row that the delete button acts on.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(added).center());
    // Fatal, because a click on a disabled button does nothing and the checks below would fail
    // without showing why.
    ASSERT_TRUE(button("vaziDeletePushButton")->isEnabled());
    QTest::mouseClick(button("vaziDeletePushButton"), Qt::LeftButton);

    EXPECT_EQ(storedNames(), (std::vector<std::string>{"1410002/1/69:POS1", "1410002/2/69:Remote1"}));
    EXPECT_TRUE(stored("1410001/-1/70:2"));
    // Deleting has to undo the shared entries too: the value is back at 2 and the index entry of
    // the third device is gone, not just its name.
    EXPECT_FALSE(stored("1410001/-1/121/index=2:3"));
    EXPECT_EQ(view()->model()->rowCount(), 2);
}

} // namespace
