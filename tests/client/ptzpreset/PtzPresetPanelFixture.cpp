/*
 * Builds a shown settings panel on a logged-in logic object and gives the tests what the emulator
 * received in portions. Two counters remember how much was already read, so each call returns only
 * the newer part. Steering changes the channel, reloads the panel and discards that traffic, so a
 * test starts from an empty record.
 */
#include "PtzPresetPanelFixture.h"

#include <QTest>

namespace ptztest {

void PtzPresetPanelFixture::SetUp() {
    PtzPanelFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(open());
    logic = makePanel();
    panel = std::make_unique<UiPtzPresetSettingPanel>(nullptr);
    panel->setPtzLogic(logic.get());
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
}

void PtzPresetPanelFixture::TearDown() {
    // The panel holds a plain pointer to the logic object, so it has to go first.
    panel.reset();
    logic.reset();
    PtzPanelFixture::TearDown();
}

void PtzPresetPanelFixture::steer(int channel) {
    ASSERT_TRUE(logic->changeChannel(0, channel, false));
    panel->reload();
    newBodies();
    newCommands();
}

QStringList PtzPresetPanelFixture::entries(const char* name) const {
    QStringList texts;
    const QComboBox* box = list(name);
    for (int index = 0; index < box->count(); ++index) {
        texts << box->itemText(index);
    }
    return texts;
}

std::vector<std::string> PtzPresetPanelFixture::newBodies() {
    const std::vector<std::string> all = ptzBodies();
    // With 3 bodies already seen and 5 received, the last 2 are returned.
    std::vector<std::string> fresh(all.begin() + static_cast<long>(seenBodies), all.end());
    seenBodies = all.size();
    return fresh;
}

std::vector<PtzCommand> PtzPresetPanelFixture::newCommands() {
    const std::vector<PtzCommand> all = ptzCommands();
    std::vector<PtzCommand> fresh(all.begin() + static_cast<long>(seenCommands), all.end());
    seenCommands = all.size();
    return fresh;
}

bool writesSetting(const std::string& body, int id) {
    return body.find("<Request name=\"35\"") != std::string::npos &&
           body.find("\"" + std::to_string(id) + "\"") != std::string::npos;
}

} // namespace ptztest
