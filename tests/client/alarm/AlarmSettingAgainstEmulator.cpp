// The alarm rule page end to end: the real settings library over the real SDK, logged into the recorder
// emulator through the connection manager; the emulator's settings store holds three rules and is read back
// after the page added a fourth.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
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
#include "SetupDialogKeys.h"
#include "setup/alarm/UiAlarmSettingForm.h"

namespace {

// The test drives the page as a user would, with keys and mouse clicks, and then reads the
// emulator's store to see what arrived. The emulator starts as a fixture member with this file of
// three rules, SetUp logs in on its port, and only then is the page built. The store is read as
// text lines of key, colon and value.
const std::string kThreeRules = std::string(QUOR_SETTING_DATA) + "/alarm-rules-a1-a2-a3.txt";
// Counts from zero: column 1 of the motion table is the camera labelled "02", and the same index
// picks its flag in the stored string.
constexpr int kCamera02 = 1;

class AlarmSettingAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    }
    void TearDown() override {
        // The page goes while the session is still open. The box check comes last so that it also
        // covers closing; first() is evaluated only when the check fails, so an empty list is no
        // problem.
        page.reset();
        session.close();
        EXPECT_TRUE(answerer.boxes().isEmpty()) << answerer.boxes().first().text.toStdString();
    }

    template <typename Widget> Widget* child(const char* name) const {
        return page->findChild<Widget*>(QString::fromLatin1(name));
    }
    // The stored value of the first setting item whose key starts so; empty when there is none.
    std::string storedValue(const std::string& keyStart) const {
        for (const std::string& line : emulator.settingStoreLines()) {
            // rfind with position 0 matches only at the start of the line. The value begins after
            // the first colon, so later colons remain part of it.
            if (line.rfind(keyStart, 0) == 0 && line.find(':') != std::string::npos) {
                return line.substr(line.find(':') + 1);
            }
        }
        return {};
    }
    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        for (const std::string& line : emulator.settingStoreLines()) {
            if (line.rfind("3100001/", 0) == 0 && line.find("/69:") != std::string::npos) {
                // Skips the four characters of "/69:", so a line ending in "/69:door" gives
                // "door". Names keep the order of the store's lines.
                names.push_back(line.substr(line.find("/69:") + 4));
            }
        }
        return names;
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{
        std::vector<std::string>{"--user", "ops:s3cret", "--port", "0", "--setting-file", kThreeRules}};
    setuptest::SelectedRecorderSession session;
    ModalBoxAnswerer answerer;
    std::unique_ptr<UiAlarmSettingForm> page;
};

TEST_F(AlarmSettingAgainstEmulator, ANewRuleWithMotionOnTheSecondCameraIsAddedAsTheFourth) {
    page = std::make_unique<UiAlarmSettingForm>(0);
    page->show();
    // With -1 the page opens a new rule, here already named "alarm 4" after the three stored ones.
    page->setCurrentChild(-1);
    page->refreshSetting();
    QApplication::processEvents();
    ASSERT_EQ(child<QLineEdit>("conditionNameEdit")->text(), "alarm 4");
    setuptest::retypeByKeys(child<QLineEdit>("conditionNameEdit"), "door");
    auto* motion = child<QTableWidget>("conditionCameraMotionTableWidget");
    ASSERT_NE(motion->item(0, kCamera02), nullptr);
    ASSERT_EQ(motion->item(0, kCamera02)->text(), "02");
    // The click goes to the viewport, which is the widget that receives a table's mouse events and
    // whose coordinates visualItemRect() uses.
    QTest::mouseClick(motion->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      motion->visualItemRect(motion->item(0, kCamera02)).center());

    QTest::mouseClick(child<QPushButton>("conditionApplyButton"), Qt::LeftButton);

    EXPECT_EQ(storedNames(), (std::vector<std::string>{"A1", "A2", "A3", "door"}));
    const std::string motionFlags = storedValue("3110001/4/22/type=53/");
    // Guards the indexing below: storedValue() returns an empty string when the key is missing.
    ASSERT_GT(motionFlags.size(), static_cast<size_t>(kCamera02)) << motionFlags;
    EXPECT_EQ(motionFlags[kCamera02], '1');
    // The neighbouring camera stays off, so the flag was set for the clicked column alone.
    EXPECT_EQ(motionFlags[0], '0');
    EXPECT_EQ(child<QLineEdit>("conditionNoEdit")->text(), "4");
    EXPECT_FALSE(page->isModified());
}

} // namespace
