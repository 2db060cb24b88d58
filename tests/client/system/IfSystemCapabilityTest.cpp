// IfSystemCapability on capability files read through the real capability library, and its appliers on
// Qt controls.
#include "setup/system/IfSystemCapability.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// SYSTEM_CAPABILITY_DATA has to be a string literal set by the build, because it is joined with
// the "/" at compile time.
QString fixture(const char* name) {
    return QStringLiteral(SYSTEM_CAPABILITY_DATA "/") + QLatin1String(name);
}

// Controls as a page holds them: enabled, editable and showing something before the capability comes.
struct Controls {
    // The starting values differ from what the tests expect, so a control that an applier leaves
    // untouched is noticed. With two stale entries in the box, for example, an applier that only
    // appended three languages would end with a count of 5 instead of 3.
    Controls() {
        comboBox.setEditable(true);
        comboBox.addItems({"stale 1", "stale 2"});
        spinBox.setRange(0, 1000);
        spinBox.setValue(500);
        spinBox.setReadOnly(true);
        lineEdit.setText("stale");
        numberEdit.setText("stale");
    }

    QComboBox comboBox;
    QSpinBox spinBox;
    QLineEdit lineEdit;
    QLineEdit numberEdit;
};

TEST(IfSystemCapability, AListFillsAComboBoxAndSelectsItsCurrentIndex) {
    IfSystemCapability capability;
    const SystemBasicCapability* basic = capability.readSystemBasic(fixture("System.xml"));
    Controls controls;
    IfSystemCapability::applyToComboBox(&controls.comboBox, &basic->Language);
    ASSERT_EQ(controls.comboBox.count(), 3);
    EXPECT_EQ(controls.comboBox.itemText(0), "English");
    EXPECT_EQ(controls.comboBox.itemText(2), QString::fromUtf8("Français"));
    // The index counts from zero, so 2 selects the third entry, "Français".
    EXPECT_EQ(controls.comboBox.currentIndex(), 2);
    EXPECT_TRUE(controls.comboBox.isEnabled());
    EXPECT_FALSE(controls.comboBox.isEditable());

    EXPECT_EQ(IfSystemCapability::getListValue(1, basic->Language), "Deutsch");
    // The list has the entries 0 to 2. An index just past the end or below zero gives an empty
    // text instead of a read outside the table.
    EXPECT_EQ(IfSystemCapability::getListValue(3, basic->Language), "");
    EXPECT_EQ(IfSystemCapability::getListValue(-1, basic->Language), "");
    EXPECT_EQ(IfSystemCapability::getListValue(1, basic->TimeZone), "GMT+01:00 Berlin");
}

TEST(IfSystemCapability, ListEntriesAreTranslatedInTheReadersContext) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(SYSTEM_TRANSLATION_FILE)));
    // The translator is installed before both the reading and the applying, so the entries are
    // translated whichever of the two steps looks them up.
    QCoreApplication::installTranslator(&translator);
    IfSystemCapability capability;
    QComboBox box;
    IfSystemCapability::applyToComboBox(&box, &capability.readSystemBasic(fixture("System.xml"))->Language);
    // The box holds the translated strings themselves by now, so the checks below no longer need
    // the translator.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(box.itemText(0), "Englisch");
    EXPECT_EQ(box.itemText(1), "Deutsch");
    EXPECT_EQ(box.itemText(2), QString::fromUtf8("Französisch"));
}

TEST(IfSystemCapability, StatusTwoDisablesTheComboBox) {
    IfSystemCapability capability;
    const SystemBasicCapability* basic = capability.readSystemBasic(fixture("LanguageDisabled.xml"));
    Controls controls;
    IfSystemCapability::applyToComboBox(&controls.comboBox, &basic->Language);
    // Disabling does not skip the filling: the three entries are still put into the box, and it
    // still stops being editable.
    EXPECT_EQ(controls.comboBox.count(), 3);
    EXPECT_FALSE(controls.comboBox.isEnabled());
    EXPECT_FALSE(controls.comboBox.isEditable());
}

TEST(IfSystemCapability, ANumericItemGivesTheSpinBoxItsRangeAndValue) {
    IfSystemCapability capability;
    const SystemAdvanceCapability* advance = capability.readSystemAdvance(fixture("System.xml"));
    Controls controls;
    // Controls has already made the box read-only. Disabling it as well means that the applier
    // must change both states for the checks below to hold.
    controls.spinBox.setEnabled(false);
    IfSystemCapability::applyToSpinBox(&controls.spinBox, &advance->AutoScanPeriod);
    EXPECT_TRUE(controls.spinBox.isEnabled());
    EXPECT_FALSE(controls.spinBox.isReadOnly());
    EXPECT_EQ(controls.spinBox.minimum(), 1);
    EXPECT_EQ(controls.spinBox.maximum(), 60);
    EXPECT_EQ(controls.spinBox.value(), 10);
    EXPECT_EQ(controls.spinBox.singleStep(), 1);

    // The number is shown as decimal text, and the edit ends up disabled although it was enabled
    // before. Value and enabled state are thus applied independently: a disabled field still shows
    // its 30.
    IfSystemCapability::applyNumberToLineEdit(&advance->POSDisplayTime, &controls.numberEdit);
    EXPECT_EQ(controls.numberEdit.text(), "30");
    EXPECT_FALSE(controls.numberEdit.isEnabled());
    EXPECT_EQ(IfSystemCapability::getListValue(1, advance->PlaybackMode), "Synchronous");
}

TEST(IfSystemCapability, ATextItemOfLengthZeroEmptiesTheLineEdit) {
    IfSystemCapability capability;
    const DdnsServerCapability* server = capability.readDdnsServer(fixture("System.xml"), 0);
    // This is the precondition of the test: the record does hold a default text, so the empty edit
    // below comes from the applier and not from an empty record.
    ASSERT_EQ(std::strcmp(server->UserID.defaultText, "nobody"), 0);
    Controls controls;
    IfSystemCapability::applyToLineEdit(&server->UserID, &controls.lineEdit);
    EXPECT_EQ(controls.lineEdit.text(), "");
    EXPECT_TRUE(controls.lineEdit.isEnabled());

    // The same edit is used again to show that a field emptied by one item takes the text of the
    // next.
    IfSystemCapability::applyToLineEdit(&server->DomainName, &controls.lineEdit);
    EXPECT_EQ(controls.lineEdit.text(), "members.first.example");
}

TEST(IfSystemCapability, AServerIndexReadsTheSessionNumberedOneHigher) {
    IfSystemCapability capability;
    // The first server's text is compared at once, before the read for the second server, because
    // the returned pointer leads to a record that later reads can change.
    EXPECT_STREQ(capability.readDdnsServer(fixture("System.xml"), 0)->DomainName.defaultText,
                 "members.first.example");
    const DdnsServerCapability* second = capability.readDdnsServer(fixture("System.xml"), 1);
    // The record keeps the index as the caller passed it, counted from zero, although the session
    // read for it is numbered 2.
    EXPECT_EQ(second->serverIndex, 1);
    EXPECT_STREQ(second->DomainName.defaultText, "update.second.example");
    EXPECT_EQ(second->ServerPort.max, 8080);
}

TEST(IfSystemCapability, TheServerListFillsTheServerBoxAndClearsTheServerRecord) {
    IfSystemCapability capability;
    // The pointer is kept across the list read below. That read resets the record it points to, so
    // serverIndex goes from 1 to 0 and the domain name becomes empty. Code that needs both has to
    // read the server list first and the single server after it.
    const DdnsServerCapability* server = capability.readDdnsServer(fixture("System.xml"), 1);
    QComboBox serverBox;
    const DdnsServerListCapability* list = capability.readDdnsServerList(fixture("System.xml"), &serverBox);
    EXPECT_EQ(list->EnableDDNS.defaultValue, 1);
    ASSERT_EQ(serverBox.count(), 2);
    EXPECT_EQ(serverBox.itemText(1), "second.ddns.example");
    // The selected entry comes from the list's own current index, not from the server index 1 that
    // was read before.
    EXPECT_EQ(serverBox.currentIndex(), 1);
    EXPECT_EQ(server->serverIndex, 0);
    EXPECT_STREQ(server->DomainName.defaultText, "");
}

TEST(IfSystemCapability, TheHardwareDeviceListsHaveTablesOfTheirOwn) {
    IfSystemCapability capability;
    const HardwareDeviceCapability* device = capability.readHardwareDevice(fixture("System.xml"));
    // Three lists are read at the same index or next to it and give unrelated texts, which would
    // fail if a later list had overwritten the table of an earlier one.
    EXPECT_EQ(IfSystemCapability::getListValue(1, device->POSProtocol), "Receipt");
    EXPECT_EQ(IfSystemCapability::getListValue(1, device->POSLocal), "COM2");
    EXPECT_EQ(IfSystemCapability::getListValue(2, device->POSBaudRate), "19200");
    EXPECT_EQ(IfSystemCapability::getListValue(0, device->POSRemote), "TCP");
    // Status 0 does not hide the entries: getListValue has just returned "TCP" for this item. The
    // status matters to the appliers, not to the lookup.
    EXPECT_EQ(device->POSRemote.status, 0);
}

// Every path that gives no capability leaves every applied control disabled and empty; a valid file named
// "0" in the working folder is not read, for "0" means that the recorder has no capability file.
class NoCapabilityFile : public ::testing::TestWithParam<const char*> {};

TEST_P(NoCapabilityFile, LeavesEveryAppliedControlDisabledAndEmpty) {
    QTemporaryDir folder;
    // The copy is a complete capability file, so the case "0" fails if the name is ever opened as
    // a path. The fixture path is resolved here, before the working folder changes.
    ASSERT_TRUE(QFile::copy(fixture("System.xml"), folder.filePath("0")));
    QFile truncated(folder.filePath("Truncated.xml"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // The text breaks off inside the Item tag, so the parser reaches the end of the file with
    // elements still open.
    truncated.write("<?xml version=\"1.0\"?>\n<Capability name=\"System\">\n  <Session name=\"SystemBasic\">\n"
                    "    <Item name=\"Language\" uitype=\"ComboBox\" status=\"1\"");
    // Closing writes out the buffered text, so the reader below sees the whole fragment.
    truncated.close();
    const QString previous = QDir::currentPath();
    // The relative paths among the parameters, "0" and "Truncated.xml" included, now resolve
    // inside the temporary folder.
    QDir::setCurrent(folder.path());

    IfSystemCapability capability;
    const QString path = QString::fromUtf8(GetParam());
    const SystemBasicCapability* basic = capability.readSystemBasic(path);
    const SystemAdvanceCapability* advance = capability.readSystemAdvance(path);
    const DdnsServerCapability* server = capability.readDdnsServer(path, 0);
    Controls controls;
    QComboBox serverBox;
    // The server box gets an entry of its own because Controls has none for it; without one, a
    // count of 0 would prove nothing.
    serverBox.addItem("stale");
    capability.readDdnsServerList(path, &serverBox);
    IfSystemCapability::applyToComboBox(&controls.comboBox, &basic->Language);
    IfSystemCapability::applyToSpinBox(&controls.spinBox, &advance->AutoScanPeriod);
    IfSystemCapability::applyToLineEdit(&server->DomainName, &controls.lineEdit);
    IfSystemCapability::applyNumberToLineEdit(&server->ServerPort, &controls.numberEdit);
    // The working folder is restored before the checks and before the temporary folder is deleted,
    // so later tests do not run in a folder that is gone.
    QDir::setCurrent(previous);

    EXPECT_EQ(controls.comboBox.count(), 0);
    EXPECT_FALSE(controls.comboBox.isEnabled());
    EXPECT_EQ(serverBox.count(), 0);
    EXPECT_FALSE(serverBox.isEnabled());
    EXPECT_FALSE(controls.spinBox.isEnabled());
    // The box started at 500 in a range of 0 to 1000, so 0 shows that the empty record was really
    // applied.
    EXPECT_EQ(controls.spinBox.value(), 0);
    EXPECT_FALSE(controls.lineEdit.isEnabled());
    EXPECT_EQ(controls.lineEdit.text(), "");
    EXPECT_FALSE(controls.numberEdit.isEnabled());
    // Empty means zero for a number item: the edit shows "0", whereas the text item above leaves
    // its edit blank.
    EXPECT_EQ(controls.numberEdit.text(), "0");
}

// The cases are an empty path, the name that stands for no capability file, a file in a folder
// that does not exist and a file that is cut off.
INSTANTIATE_TEST_SUITE_P(Paths, NoCapabilityFile,
                         ::testing::Values("", "0", "missing/System.xml", "Truncated.xml"));

TEST(IfSystemCapability, AListOf70EntriesFillsAtMost64AndLeavesTheNextTableAlone) {
    IfSystemCapability capability;
    const SystemBasicCapability* basic = capability.readSystemBasic(fixture("LanguageOf70Entries.xml"));
    Controls controls;
    IfSystemCapability::applyToComboBox(&controls.comboBox, &basic->Language);
    // Entries are numbered from 1 in the file and from 0 in the box, so the last one kept, index
    // 63, reads "Language 64"; entries 65 to 70 are dropped.
    EXPECT_LE(controls.comboBox.count(), 64);
    EXPECT_EQ(controls.comboBox.itemText(63), "Language 64");
    EXPECT_EQ(IfSystemCapability::getListValue(63, basic->Language), "Language 64");
    EXPECT_EQ(IfSystemCapability::getListValue(64, basic->Language), "");

    // If the six surplus languages ran over the end of their table, they could land in another
    // list. The time zones must therefore still be exactly two, with every slot behind them empty.
    ASSERT_EQ(basic->TimeZone.listValue.count, 2);
    EXPECT_EQ(IfSystemCapability::getListValue(0, basic->TimeZone), "GMT+00:00 London");
    EXPECT_EQ(IfSystemCapability::getListValue(1, basic->TimeZone), "GMT+01:00 Berlin");
    for (int slot = 2; slot < KYVCST_LIST_SLOTS; ++slot) {
        EXPECT_EQ(basic->TimeZone.listValue.entries[slot][0], '\0') << slot;
    }
}

// A record whose count claims more entries than the table holds is read no further than the table.
TEST(IfSystemCapability, AppliersWalkNoFurtherThanTheTable) {
    // The table is zeroed, so the slots before the last read as empty texts. The marker in the
    // last slot shows that the walk reaches the end of the table and does not stop at the first
    // empty entry.
    CapabilityListEntry table[KYVCST_LIST_SLOTS] = {};
    std::strcpy(table[KYVCST_LIST_SLOTS - 1], "last");
    CapabilityListItem item{};
    item.status = 1;
    // The count is far above the number of slots, so the appliers have to take the smaller of the
    // two as their limit.
    item.listValue.count = 1000;
    item.listValue.entries = table;
    QComboBox box;
    IfSystemCapability::applyToComboBox(&box, &item);
    EXPECT_EQ(box.count(), KYVCST_LIST_SLOTS);
    EXPECT_EQ(IfSystemCapability::getListValue(KYVCST_LIST_SLOTS - 1, item), "last");
    EXPECT_EQ(IfSystemCapability::getListValue(KYVCST_LIST_SLOTS, item), "");

    // The count still says 1000 while there is no table, so the pointer must be checked on its
    // own; the box filled above is then emptied.
    item.listValue.entries = nullptr;
    EXPECT_EQ(IfSystemCapability::getListValue(0, item), "");
    IfSystemCapability::applyToComboBox(&box, &item);
    EXPECT_EQ(box.count(), 0);
    // For a null control or a null item the calls only have to return; there is no result to
    // compare.
    IfSystemCapability::applyToComboBox(nullptr, &item);
    IfSystemCapability::applyToComboBox(&box, nullptr);
}

// Statuses other than 0, 1 and 2 leave the enabled state as it was.
TEST(IfSystemCapability, AnUnknownStatusLeavesTheControlAsItWas) {
    CapabilityNumberItem item{};
    item.status = 7;
    // The maximum shows that an unknown status does not stop the range from being applied: only
    // the enabled and read-only states are left alone.
    item.max = 5;
    QSpinBox enabledBox;
    // Two boxes start in opposite states, so an applier that enables or disables on an unknown
    // status fails for one of them.
    QSpinBox disabledBox;
    disabledBox.setEnabled(false);
    disabledBox.setReadOnly(true);
    IfSystemCapability::applyToSpinBox(&enabledBox, &item);
    IfSystemCapability::applyToSpinBox(&disabledBox, &item);
    EXPECT_TRUE(enabledBox.isEnabled());
    EXPECT_FALSE(disabledBox.isEnabled());
    EXPECT_TRUE(disabledBox.isReadOnly());
    EXPECT_EQ(disabledBox.maximum(), 5);
}

} // namespace
