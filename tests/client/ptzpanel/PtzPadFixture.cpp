/*
 * Puts the PTZ pad widget on top of the emulator fixture and reads its controls and its traffic.
 * openPad must run before anything that touches the pad, since it connects the recorder first and
 * then builds the widget. newCommands and newSettingWrites each keep a position in the emulator's
 * growing record, so each returns only what came since its own last call.
 */
#include "PtzPadFixture.h"

#include <QApplication>
#include <QListWidget>

#include <fstream>
#include <regex>
#include <sstream>

namespace ptztest {

namespace {

// Marks a setting body as a write; the other settings requests lack it and are left out of
// newSettingWrites.
constexpr const char* kWrite = "<Request name=\"35\"";

} // namespace

void PtzPadFixture::TearDown() {
    // The pad goes first, while the session and the tree registered with the holder still exist.
    pad.reset();
    PtzPanelFixture::TearDown();
}

void PtzPadFixture::openPad(std::vector<std::string> extra) {
    ASSERT_NO_FATAL_FAILURE(open(std::move(extra)));
    pad = std::make_unique<UiPtzPanel>(nullptr);
}

void PtzPadFixture::setTotalPresets(int presets) const {
    const std::string path = dataFile("capability/T2IP_T0_M1_4.5.6/XYZ_M1_ADV.xml");
    std::stringstream text;
    // The input stream is a temporary that closes at the end of this statement, so the file is
    // read whole before it is truncated below. Without a match the same text is written back.
    text << std::ifstream(path).rdbuf();
    static const std::regex kTotal(R"(<Item name="TotalPresetNum">\d+</Item>)");
    std::ofstream(path, std::ios::trunc) << std::regex_replace(
        text.str(), kTotal, "<Item name=\"TotalPresetNum\">" + std::to_string(presets) + "</Item>");
}

QStringList PtzPadFixture::entries(const QComboBox* box) const {
    QStringList texts;
    for (int index = 0; index < box->count(); ++index) {
        texts << box->itemText(index);
    }
    return texts;
}

QListWidget* PtzPadFixture::groupList() const {
    // The group box's pop-up is a window of its own.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* list = window->findChild<QListWidget*>();
        // Other combo boxes can have pop-up lists too, so the right one is told by having as many
        // entries as the group box.
        if (window->windowType() == Qt::Popup && list != nullptr && list->count() == groups()->count()) {
            return list;
        }
    }
    ADD_FAILURE() << "no pop-up list of the auto-pan groups";
    return nullptr;
}

QStringList PtzPadFixture::groupEntries() const {
    QStringList texts;
    QListWidget* list = groupList();
    // groupList has already recorded a failure when it returns null; the check keeps the loop from
    // using the pointer.
    for (int index = 0; list != nullptr && index < list->count(); ++index) {
        texts << list->item(index)->text();
    }
    return texts;
}

std::vector<int> PtzPadFixture::newCommands() {
    const std::vector<PtzCommand> all = ptzCommands();
    std::vector<int> names;
    for (size_t index = commandsSeen; index < all.size(); ++index) {
        names.push_back(all[index].request);
    }
    commandsSeen = all.size();
    return names;
}

std::vector<std::string> PtzPadFixture::newSettingWrites() {
    std::vector<std::string> writes;
    const std::vector<std::string> all = ptzSettingBodies();
    for (size_t index = settingsSeen; index < all.size(); ++index) {
        if (all[index].find(kWrite) != std::string::npos) {
            writes.push_back(all[index]);
        }
    }
    // The position moves past every settings body, not just the writes, because it indexes the
    // unfiltered list.
    settingsSeen = all.size();
    return writes;
}

} // namespace ptztest
