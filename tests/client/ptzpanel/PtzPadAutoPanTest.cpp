// The auto-pan groups and the auto-pan button of the PTZ pad, and the setting writes they make.
#include <QTest>

#include "PtzPadFixture.h"

namespace ptztest {
namespace {

// Drives the group box with real mouse clicks, so a test covers the path from the pop-up through
// the pad to the stored setting.
class PtzPadAutoPan : public PtzPadFixture {
protected:
    // Opens the group list's pop-up, clicks each entry given and closes the pop-up again.
    void clickGroups(const std::vector<int>& indexes) {
        QTest::mouseClick(groups(), Qt::LeftButton);
        QListWidget* list = groupList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->window()->isVisible());
        for (int index : indexes) {
            // Item rectangles are in viewport coordinates, so the click has to go to the viewport
            // and not to the list itself.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
        }
        QTest::mouseClick(groups(), Qt::LeftButton);
        ASSERT_FALSE(list->window()->isVisible());
    }

    // Counts bodies that contain the text, not occurrences: a body that holds it twice adds 1.
    static int writesOf(const std::vector<std::string>& bodies, const std::string& request) {
        int found = 0;
        for (const std::string& body : bodies) {
            found += body.find(request) != std::string::npos ? 1 : 0;
        }
        return found;
    }
};

TEST_F(PtzPadAutoPan, UncheckingEveryGroupSwitchesAutoPanOff) {
    ASSERT_NO_FATAL_FAILURE(openPad());
    steer(kXyzM1);
    ASSERT_TRUE(groups()->isItemChecked(0));
    ASSERT_FALSE(groups()->isItemChecked(1));
    ASSERT_TRUE(button("btnAutopan")->isChecked());
    // Drops the writes made while steering, so the count below covers the click alone.
    newSettingWrites();

    ASSERT_NO_FATAL_FAILURE(clickGroups({0}));

    // The switch and the cleared cells must travel in one write body, not in two.
    EXPECT_EQ(writesOf(newSettingWrites(), "group=\"5200003\""), 1);
    EXPECT_TRUE(storedPtz("5200003/1/38/type=9:0"));
    EXPECT_TRUE(storedPtz("5200003/1/6/number=64/unit=1:" + std::string(64, '0')));
    EXPECT_FALSE(button("btnAutopan")->isEnabled());
    EXPECT_FALSE(button("btnAutopan")->isChecked());
}

TEST_F(PtzPadAutoPan, CheckingAGroupSendsTheMaskAndEnablesAutoPan) {
    ASSERT_NO_FATAL_FAILURE(openPad());
    steer(kXyzM1);
    ASSERT_NO_FATAL_FAILURE(clickGroups({0}));
    ASSERT_FALSE(button("btnAutopan")->isEnabled());

    ASSERT_NO_FATAL_FAILURE(clickGroups({1}));

    // Only group 1 is checked now, so the 64 cells are "01" followed by 62 zeros.
    EXPECT_TRUE(storedPtz("5200003/1/6/number=64/unit=1:01" + std::string(62, '0')));
    EXPECT_TRUE(button("btnAutopan")->isEnabled());
    // Checking a group makes the button usable again but leaves it unpressed; auto-pan stays off
    // until the user turns it on.
    EXPECT_FALSE(button("btnAutopan")->isChecked());
}

TEST_F(PtzPadAutoPan, MovingToAChannelWithAutoPanOffSendsOffToThatChannel) {
    // The store file given here comes after the default one in the option list and supplies the
    // auto-pan state this test starts from.
    ASSERT_NO_FATAL_FAILURE(
        openPad({"--ptz-setting-file", std::string(PTZ_PANEL_DATA) + "/auto-pan-off.txt"}));
    steer(kXyzM1);
    ASSERT_TRUE(button("btnAutopan")->isChecked());
    newSettingWrites();

    steer(kXyzM2);

    ASSERT_TRUE(groups()->isItemChecked(0));
    const std::vector<std::string> writes = newSettingWrites();
    // The uid is the channel steered to, 4 for kXyzM2. The check after it makes sure that the
    // channel just left, uid 1, is not written.
    EXPECT_EQ(writesOf(writes, "group=\"5200003\" uid=\"4\""), 1);
    EXPECT_EQ(writesOf(writes, "uid=\"1\""), 0);
    EXPECT_TRUE(storedPtz("5200003/4/38/type=9:0"));
    EXPECT_FALSE(button("btnAutopan")->isChecked());
    EXPECT_TRUE(button("btnAutopan")->isEnabled());
}

} // namespace
} // namespace ptztest
