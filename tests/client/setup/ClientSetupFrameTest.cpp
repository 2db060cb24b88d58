// The client setup frame: its form, the interface language with its announcement on the local channel, the
// monitor roles, the export of the client configuration through 7-Zip and its import, and the questions on
// switching tabs.
#include "ClientSetupFrameFixture.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTranslator>
#include <QTableWidget>

#include <chrono>
#include <string>

#include "FileDialogAnswerer.h"
#include "ModalBoxAnswerer.h"
#include "ScopedEnvironment.h"
#include "ShownDialog.h"
#include "SmallVolume.h"
#include "WaitWithEvents.h"
#include "core/CmsInfo.h"
#include "core/IfGlobalObjects.h"
#include "interface/setup/user/ClientConfigurationExport.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UiGlobalHolder.h"

namespace clientframetest {
namespace {

using namespace std::chrono_literals;

// The order counts: English becomes entry 0 of the language combo and German entry 1, which is why
// the tests pick German with setCurrentIndex(1).
constexpr char kTwoLanguages[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Capability>
  <ListValue name="Language" number="2">
    <Item name="Language">English</Item>
    <Item name="Language">German</Item>
  </ListValue>
</Capability>
)";

// Takes a configuration file apart without the client's own code: four bytes of big-endian length,
// then a zlib stream holding a tar archive, which is the layout qCompress gives. It prints one
// line with the file mode, whether the length matches the unpacked archive, and the sorted member
// names, such as "0o600 True a.ini capability/x/System.xml". The blanks between the names let a
// test look for a whole name.
constexpr char kConfigurationFile[] = R"(
import io, os, stat, sys, tarfile, zlib
data = open(sys.argv[1], 'rb').read()
archive = zlib.decompress(data[4:])
names = tarfile.open(fileobj=io.BytesIO(archive)).getnames()
print(oct(stat.S_IMODE(os.stat(sys.argv[1]).st_mode)), int.from_bytes(data[:4], 'big') == len(archive),
      ' '.join(sorted(names)))
)";

// Works on combos that keep QStandardItemModel, the default model of a QComboBox; the cast gives
// null for another model. The entry has to exist, since item() returns null outside the list.
bool selectable(QComboBox* combo, int entry) {
    const auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    return model->item(entry)->flags().testFlag(Qt::ItemIsEnabled);
}

// Which of monitor 3's and 4's entries cannot be chosen.
std::string withheldOnOtherMonitors(QComboBox* third, QComboBox* fourth) {
    // Each withheld entry adds "<monitor>:<text> " with a trailing blank, so E-Map withheld from
    // both gives "3:E-Map 4:E-Map ". An empty string means that everything can be chosen.
    std::string withheld;
    // The third combo's count drives the loop for both, so the fourth needs at least as many
    // entries.
    for (int entry = 0; entry < third->count(); ++entry) {
        if (!selectable(third, entry)) {
            withheld += "3:" + third->itemText(entry).toStdString() + " ";
        }
        if (!selectable(fourth, entry)) {
            withheld += "4:" + fourth->itemText(entry).toStdString() + " ";
        }
    }
    return withheld;
}

QByteArray settingsFileBytes(const QString& path) {
    QFile file(path);
    // The marker keeps a file that does not exist apart from an empty one, so comparing the bytes
    // before and after also notices a file that was created or removed in between.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed ASSERT leaves this helper but not the test that called it. The content is on disk when
// the helper returns, because the QFile closes as it goes out of scope.
void writeFile(const QString& path, const QByteArray& content) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST_F(ClientSetupFrameFixture, TheFormShowsTheTabsAndTheClientsNameAndVersion) {
    makeFrame();
    auto* tabs = part<QTabWidget>("tabWidget");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "General");
    EXPECT_EQ(tabs->tabText(1), "User Management ");
    EXPECT_EQ(tabs->tabText(2), "Monitor");
    EXPECT_EQ(tabs->widget(1)->objectName(), "Account");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(frame->windowTitle(), "Frame");
    // isVisibleTo tells whether the box would show once the frame is shown, so the answer does not
    // depend on the frame being on screen.
    EXPECT_FALSE(part<QGroupBox>("monitorGroupBox1")->isVisibleTo(frame.get()));
    EXPECT_EQ(part<QComboBox>("comboBox1")->count(), 0);

    // The expected version is read through CmsInfo instead of being written here, so the test
    // holds when the version changes.
    CmsInfo identity;
    identity.load();
    auto* table = part<QTableWidget>("generalSystemTable");
    EXPECT_EQ(table->item(0, 0)->text(), "System Name");
    EXPECT_EQ(table->item(1, 0)->text(), "Current Software Version");
    EXPECT_EQ(table->item(0, 1)->text(), "QV7100");
    EXPECT_EQ(table->item(1, 1)->text(), identity.getVersion());
    EXPECT_FALSE(part<QPushButton>("generalApplyButton")->isEnabled());
    EXPECT_FALSE(part<QPushButton>("generalCancelButton")->isEnabled());
    EXPECT_FALSE(frame->isModified());
}

TEST_F(ClientSetupFrameFixture, AnAppliedLanguageIsStoredAndAnnouncedToEveryClient) {
    // The identity and the language list have to be there before the frame is made: English is
    // announced without a click.
    writeIdentity("English");
    writeLanguageList(kTwoLanguages);
    makeFrame();
    auto* combo = part<QComboBox>("generalLanguageCombo");
    ASSERT_EQ(combo->count(), 2);
    // The item data carries the language's own name, which is what gets stored and announced; the
    // item text is for display and may be translated.
    EXPECT_EQ(combo->itemData(0).toString(), "English");
    EXPECT_EQ(combo->itemData(1).toString(), "German");
    EXPECT_TRUE(receives("<CMD type=\"1\" id=\"1006\">Language=English</CMD>"));

    // Choosing an entry other than the applied one is enough to enable both buttons and to count
    // as a modification. Applying it has to take all of that back.
    combo->setCurrentIndex(1);
    EXPECT_TRUE(part<QPushButton>("generalApplyButton")->isEnabled());
    EXPECT_TRUE(part<QPushButton>("generalCancelButton")->isEnabled());
    EXPECT_TRUE(frame->isModified());
    part<QPushButton>("generalApplyButton")->click();
    EXPECT_TRUE(receives("<CMD type=\"1\" id=\"1006\">Language=German</CMD>"));
    EXPECT_FALSE(part<QPushButton>("generalApplyButton")->isEnabled());
    EXPECT_FALSE(part<QPushButton>("generalCancelButton")->isEnabled());
    const QByteArray stored =
        iniSections(QString::fromStdString(dataFolder.dataFile("cms_info.ini")));
    // The closing brace is left out of the expected text, so other keys may follow the language in
    // the section, but the language has to come first.
    EXPECT_TRUE(stored.contains(R"("GENERAL_INFO": {"language": "German")")) << stored.toStdString();
}

// The name becomes part of the test's name, so it must consist of characters that GoogleTest
// accepts there. The languages are the expected entries in the order of the combo.
struct LanguageListCase {
    const char* name;
    const char* xml;
    QStringList languages;
};

class LanguageListFile : public ClientSetupFrameFixture, public ::testing::WithParamInterface<LanguageListCase> {};

TEST_P(LanguageListFile, GivesTheLanguagesOfItsLanguageList) {
    writeLanguageList(GetParam().xml);
    makeFrame();
    auto* combo = part<QComboBox>("generalLanguageCombo");
    QStringList names;
    for (int index = 0; index < combo->count(); ++index) {
        names << combo->itemData(index).toString();
    }
    // Comparing whole lists also catches a wrong order, a duplicate or an extra entry.
    EXPECT_EQ(names, GetParam().languages);
}

// The cases pin down which items count. An item without a name ahead of the list is taken (French,
// then English). An item inside the list with another name is skipped (Klingon). An item named
// Language in a later list called Zone is still taken (English, then German).
INSTANTIATE_TEST_SUITE_P(
    Items, LanguageListFile,
    ::testing::Values(
        LanguageListCase{"UnnamedItemBeforeTheList",
                         R"(<C><Item>French</Item><ListValue name="Language"><Item name="Language">English</Item>)"
                         R"(</ListValue></C>)",
                         {"French", "English"}},
        LanguageListCase{"ItemOfAnotherName",
                         R"(<C><ListValue name="Language"><Item name="Language">English</Item>)"
                         R"(<Item name="Other">Klingon</Item></ListValue></C>)",
                         {"English"}},
        LanguageListCase{"AnotherListKeepsTheListName",
                         R"(<C><ListValue name="Language"><Item name="Language">English</Item></ListValue>)"
                         R"(<ListValue name="Zone"><Item name="Language">German</Item></ListValue></C>)",
                         {"English", "German"}}),
    [](const ::testing::TestParamInfo<LanguageListCase>& info) { return info.param.name; });

// The frame looks for the list below the working folder, which is a scratch folder here, so the
// list beside the test program is copied there before the frame is made.
TEST_F(ClientSetupFrameFixture, TheLanguageListBesideTheProgramOffersEnglish) {
    QFile shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/language/language_list.xml"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
    writeLanguageList(shipped.readAll());
    makeFrame();
    auto* combo = part<QComboBox>("generalLanguageCombo");
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemData(0).toString(), "English");
}

// German names of a language and a monitor role.
class GermanNames : public QTranslator {
public:
    // A QTranslator that has loaded nothing reports itself empty, and Qt then sends no language
    // change when it is installed. Without this override the frame would not rename its entries.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) == "IfSystemCapability" && QByteArray(source) == "German") {
            return QStringLiteral("Deutsch");
        }
        if (QByteArray(context) == "UiVadEdazaFrame" && QByteArray(source) == "Playback") {
            return QStringLiteral("Wiedergabe");
        }
        // A null string means that this translator has no entry, so Qt goes on to the next
        // translator and at last to the source text.
        return QString();
    }
};

TEST_F(ClientSetupFrameFixture, ALanguageChangeRenamesTheEntriesButAppliesTheLanguagesOwnName) {
    writeIdentity("English");
    writeLanguageList(kTwoLanguages);
    makeFrame();
    ASSERT_TRUE(receives("<CMD type=\"1\" id=\"1006\">Language=English</CMD>"));
    auto* combo = part<QComboBox>("generalLanguageCombo");
    combo->setCurrentIndex(1);
    GermanNames german;
    QCoreApplication::installTranslator(&german);
    // Qt posts the language change to the top-level widgets, so the new text appears after events
    // have run and not as soon as installTranslator returns.
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return combo->itemText(1) == "Deutsch"; }));
    EXPECT_EQ(part<QComboBox>("comboBox2")->itemText(2), "Wiedergabe");
    // The change shows the applied language again.
    EXPECT_EQ(combo->currentData().toString(), "English");
    EXPECT_FALSE(frame->isModified());
    // The rename dropped the pending choice, so German is chosen again. Its entry reads "Deutsch"
    // now, yet the command below must say Language=German, which shows that the item data is
    // applied and not the text.
    combo->setCurrentIndex(1);
    frame->apply();
    // Removing the translator is a language change too, and the last check waits for the entry to
    // go back to "German".
    QCoreApplication::removeTranslator(&german);
    EXPECT_TRUE(receives("<CMD type=\"1\" id=\"1006\">Language=German</CMD>"));
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return combo->itemText(1) == "German"; }));
}

TEST_F(ClientSetupFrameFixture, WithoutALanguageListTheComboStaysEmptyAndApplySendsNothing) {
    makeFrame();
    EXPECT_EQ(part<QComboBox>("generalLanguageCombo")->count(), 0);
    // The slot is called directly because click() does nothing on a disabled button, and Apply is
    // disabled as long as no change is pending.
    frame->on_generalApplyButton_clicked();
    // A later command shows that what the frame sent before has been passed on.
    UiGlobalHolder::getInstance()->sendToLocalChannel(2, 1004, QStringLiteral("later"));
    ASSERT_TRUE(receives("<CMD type=\"2\" id=\"1004\">later</CMD>"));
    EXPECT_FALSE(received().contains("id=\"1006\""));
}

TEST_F(ClientSetupFrameFixture, ExclusiveMonitorRolesAreWithheldFromTheOtherMonitors) {
    makeFrame();
    // Tells the frame that there are two monitors without needing real ones: monitor 2 becomes
    // configurable, while 3 and 4 are locked on "Disable".
    frame->onScreenCountChanged(2);
    auto* second = part<QComboBox>("comboBox2");
    auto* third = part<QComboBox>("comboBox3");
    auto* fourth = part<QComboBox>("comboBox4");
    EXPECT_TRUE(second->isEnabled());
    EXPECT_FALSE(third->isEnabled());
    EXPECT_FALSE(fourth->isEnabled());
    EXPECT_EQ(third->currentText(), "Disable");
    EXPECT_EQ(fourth->currentText(), "Disable");
    EXPECT_FALSE(part<QPushButton>("applyPushButton")->isEnabled());

    // Entry 3 is E-Map, a role that one monitor may hold at a time. It is withheld from monitors 3
    // and 4, but monitor 2 keeps it selectable for itself.
    second->setCurrentIndex(3);
    EXPECT_EQ(withheldOnOtherMonitors(third, fourth), "3:E-Map 4:E-Map ");
    EXPECT_TRUE(selectable(second, 3));
    // Moving from entry 3 to entry 2 has to free E-Map as well as withhold Playback, so the result
    // names Playback alone. Entry 1 below is not exclusive and leaves nothing withheld.
    second->setCurrentIndex(2);
    EXPECT_EQ(withheldOnOtherMonitors(third, fourth), "3:Playback 4:Playback ");
    second->setCurrentIndex(1);
    EXPECT_EQ(withheldOnOtherMonitors(third, fourth), "");
    second->setCurrentIndex(2);
    EXPECT_TRUE(part<QPushButton>("applyPushButton")->isEnabled());

    // Monitor roles waiting for Apply do not count as a modification of the frame, so leaving the
    // page asks nothing although the Apply button is enabled.
    part<QTabWidget>("tabWidget")->setCurrentIndex(2);
    EXPECT_FALSE(frame->isModified());
    {
        ModalBoxAnswerer noQuestion;
        frame->leavePage();
        EXPECT_TRUE(noQuestion.boxes().isEmpty());
    }
    part<QPushButton>("applyPushButton")->click();
    const QByteArray stored = iniSections(QString::fromStdString(dataFolder.dataFile("CMSMonitor.ini")));
    // The file counts monitors from 0, so comboBox2 writes Monitor1: its entry 2, Playback,
    // becomes PLAYBACK. The exact comparison also shows that the disabled monitors 3 and 4 get no
    // section.
    EXPECT_EQ(stored, R"({"Monitor0": {"apptype": "PREVIEW"}, "Monitor1": {"apptype": "PLAYBACK"}})");
    EXPECT_TRUE(receives("<CMD type=\"2\" id=\"1004\"></CMD>"));
}

// A full disk writes neither the language nor the monitor roles: each Apply says so with the text of a failed
// disk write, leaves the file as it was, announces nothing and stays to be pressed again. The channel keeps
// the order of the commands, so each one announced once there is room again was not announced before.
TEST_F(ClientSetupFrameFixture, ApplyOnAFullDiskSaysSoAnnouncesNothingAndCanBePressedAgain) {
    RUN_ON_SMALL_VOLUME();
    writeIdentity("English");
    writeLanguageList(kTwoLanguages);
    makeFrame();
    frame->onScreenCountChanged(2);
    const QString identityFile = QString::fromStdString(dataFolder.dataFile("cms_info.ini"));
    const QString monitorFile = QString::fromStdString(dataFolder.dataFile("CMSMonitor.ini"));
    // The state to compare with is taken before the disk is full. A file that does not exist yet
    // reads as "<missing>" both times.
    const QByteArray identity = settingsFileBytes(identityFile);
    const QByteArray monitors = settingsFileBytes(monitorFile);
    part<QComboBox>("generalLanguageCombo")->setCurrentIndex(1);
    part<QComboBox>("comboBox2")->setCurrentIndex(2);
    // The disk is filled after the frame is made and the choices are set, so the writes of the two
    // Apply buttons are what meets the lack of room.
    ASSERT_TRUE(testsupport::SmallVolume::fill());
    {
        ModalBoxAnswerer answerer;
        part<QPushButton>("generalApplyButton")->click();
        part<QPushButton>("applyPushButton")->click();

        // One box per button: the failed language write must not keep the monitor roles from being
        // tried and reported on their own.
        ASSERT_EQ(answerer.boxes().size(), 2);
        for (const ModalBoxAnswerer::Box& box : answerer.boxes()) {
            EXPECT_EQ(box.title, "Error");
            EXPECT_EQ(box.text, "Write to disk error !!!");
        }
    }
    EXPECT_EQ(settingsFileBytes(identityFile), identity);
    EXPECT_EQ(settingsFileBytes(monitorFile), monitors);
    // The wait dialog belongs to roles that were applied; after a failed write there is no monitor
    // change to wait for.
    EXPECT_EQ(testsupport::shownDialog<UiCmsWaitDialog>(), nullptr);
    EXPECT_TRUE(part<QPushButton>("generalApplyButton")->isEnabled());
    EXPECT_TRUE(part<QPushButton>("applyPushButton")->isEnabled());

    testsupport::SmallVolume::release();
    part<QPushButton>("generalApplyButton")->click();
    part<QPushButton>("applyPushButton")->click();
    // The monitor command is sent second, so once it has arrived the language command is in the
    // received bytes too. An announcement from the failed attempt would raise one of the counts
    // below to 2.
    ASSERT_TRUE(receives("<CMD type=\"2\" id=\"1004\"></CMD>"));
    EXPECT_EQ(received().count("Language=German"), 1);
    EXPECT_EQ(received().count("<CMD type=\"2\" id=\"1004\"></CMD>"), 1);
    EXPECT_TRUE(iniSections(identityFile).contains(R"("language": "German")"));
}

TEST_F(ClientSetupFrameFixture, TheWaitDialogOfAppliedRolesGoesWhenTheMonitorsChanged) {
    makeFrame();
    frame->onScreenCountChanged(2);
    part<QComboBox>("comboBox2")->setCurrentIndex(3);
    part<QPushButton>("applyPushButton")->click();
    // Looks the dialog up anew at each call instead of holding a pointer, which could be left
    // dangling once the dialog is gone.
    const auto waitDialogShown = [] { return testsupport::shownDialog<UiCmsWaitDialog>() != nullptr; };
    EXPECT_TRUE(waitDialogShown());
    // Hands command 1008 straight to the client's receiver, as if it had come over the channel.
    // The checks around it do not wait, so the dialog has to be up when click() returns and gone
    // when recvCmd() returns.
    IfGlobalObjects::getInstance()->recvCmd(1008, QString());
    EXPECT_FALSE(waitDialogShown());
    EXPECT_FALSE(part<QPushButton>("applyPushButton")->isEnabled());
}

TEST_F(ClientSetupFrameFixture, StoredExclusiveRolesAreWithheldAfterReading) {
    makeFrame();
    frame->onScreenCountChanged(3);
    // Entry 4, Event Log, is another exclusive role. With three screens monitor 3 is in use, so
    // withholding the role there matters.
    part<QComboBox>("comboBox2")->setCurrentIndex(4);
    part<QPushButton>("applyPushButton")->click();
    // Cancel reads the stored roles back. That path has to work out the withheld entries again,
    // and a later change to entry 1 has to free Event Log for monitor 3.
    frame->on_cancelPushButton_clicked();
    EXPECT_EQ(part<QComboBox>("comboBox2")->currentText(), "Event Log");
    EXPECT_FALSE(selectable(part<QComboBox>("comboBox3"), 4));
    part<QComboBox>("comboBox2")->setCurrentIndex(1);
    EXPECT_TRUE(selectable(part<QComboBox>("comboBox3"), 4));
}

// Fills the scratch data folder with a file at the top, one two folders down and a database that
// an export must leave out. The target folder lies in the temporary folder, so an exported file
// turns up in temporaryEntries() as well.
class ConfigurationExport : public ClientSetupFrameFixture {
protected:
    void SetUp() override {
        ClientSetupFrameFixture::SetUp();
        writeFile(QString::fromStdString(dataFolder.dataFile("a.ini")), "[a]\nb=1\n");
        writeFile(QString::fromStdString(dataFolder.dataFile("capability/x/System.xml")), "<Capability/>");
        writeFile(QString::fromStdString(dataFolder.dataFile("sched/Savetide.db3")), "database");
        ASSERT_TRUE(target_.isValid());
    }

    // The tests hand the dialog "out" without a suffix and then look for "out.cfg", which covers
    // the added suffix too.
    QString target(const char* name) const { return target_.filePath(QString::fromLatin1(name)); }

    // What the temporary folder holds, at any depth.
    static QStringList temporaryEntries() {
        QStringList entries;
        for (QDirIterator entry(QDir::tempPath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                QDirIterator::Subdirectories);
             entry.hasNext();) {
            entries << entry.next();
        }
        // QDirIterator promises no order, so the list is sorted to let two listings be compared
        // directly.
        entries.sort();
        return entries;
    }

private:
    QTemporaryDir target_;
};

TEST_F(ConfigurationExport, PacksTheDataFolderWithoutTheBackupDatabaseIntoAnOwnerOnlyFile) {
    makeFrame();
    // Taken after the frame is made, so that whatever the frame itself puts into the temporary
    // folder is not held against the export.
    QStringList temporary = temporaryEntries();
    {
        // The frame has no answer set, so the real dialog runs and this object answers it. The
        // second one would answer Yes to a question about replacing a file, which must not come up
        // the first time.
        FileDialogAnswerer choose(target("out"));
        ModalBoxAnswerer replace(QMessageBox::Yes);
        frame->on_generalExportButton_clicked();
        EXPECT_TRUE(replace.boxes().isEmpty());
    }
    EXPECT_EQ(frame->lastMode, QFileDialog::AcceptSave);
    EXPECT_EQ(frame->lastFilters, QStringList{"CFG-Files (*.cfg)"});
    const QByteArray seen = python(kConfigurationFile, {target("out.cfg")});
    // 0o600 is read and write for the owner alone, and True says that the length in the first four
    // bytes fits the archive.
    EXPECT_TRUE(seen.startsWith("0o600 True ")) << seen.toStdString();
    // The blanks on both sides rule out a longer name that merely contains this one. The nested
    // file is looked up without a trailing blank because it may be the last name.
    EXPECT_TRUE(seen.contains(" a.ini ")) << seen.toStdString();
    EXPECT_TRUE(seen.contains(" capability/x/System.xml")) << seen.toStdString();
    EXPECT_FALSE(seen.contains("Savetide.db3")) << seen.toStdString();
    // The exported file is the one entry that may be new; an intermediate archive left behind
    // would fail the comparison.
    temporary << target("out.cfg");
    temporary.sort();
    EXPECT_EQ(temporaryEntries(), temporary);

    writeFile(QString::fromStdString(dataFolder.dataFile("b.ini")), "[b]\n");
    // Others may read the old file now, so the next check shows that a replaced file gets
    // owner-only access again instead of keeping the mode it had.
    QFile::setPermissions(target("out.cfg"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    {
        FileDialogAnswerer choose(target("out"));
        ModalBoxAnswerer replace(QMessageBox::Yes);
        frame->on_generalExportButton_clicked();
        ASSERT_EQ(replace.boxes().size(), 1) << "Qt's dialog asks before it replaces a file";
    }
    const QByteArray again = python(kConfigurationFile, {target("out.cfg")});
    EXPECT_TRUE(again.startsWith("0o600 True ")) << again.toStdString();
    EXPECT_TRUE(again.contains(" b.ini")) << again.toStdString();
    EXPECT_EQ(temporaryEntries(), temporary);
}

TEST_F(ConfigurationExport, ATargetThatCannotBeWrittenIsReported) {
    // A folder already bears the name that the file would get, so the export cannot put its result
    // there. The folder has to survive the attempt.
    ASSERT_TRUE(QDir().mkpath(target("out.cfg")));
    makeFrame();
    const QStringList temporary = temporaryEntries();
    frame->answer = target("out");
    ModalBoxAnswerer answer;
    frame->on_generalExportButton_clicked();
    ASSERT_EQ(answer.boxes().size(), 1);
    EXPECT_EQ(answer.boxes().first().text, "File exporting failed !!!");
    EXPECT_TRUE(answer.boxes().first().title.isEmpty());
    EXPECT_TRUE(QFileInfo(target("out.cfg")).isDir());
    EXPECT_EQ(temporaryEntries(), temporary);
}

TEST_F(ConfigurationExport, WithoutSevenZipTheExportFailsAloud) {
    makeFrame();
    const QStringList temporary = temporaryEntries();
    frame->answer = target("out");
    // The search path is narrowed to the empty target folder, so no 7z program can be found
    // through it.
    const testsupport::ScopedEnvironment noSevenZip({{"PATH", target("").toStdString()}});
    ModalBoxAnswerer answer;
    frame->on_generalExportButton_clicked();
    ASSERT_EQ(answer.boxes().size(), 1);
    EXPECT_EQ(answer.boxes().first().text, "File exporting failed !!!");
    EXPECT_EQ(temporaryEntries(), temporary);
}

struct StandInCase {
    const char* name;
    const char* script;
};

// Calls the export class directly, without a frame, so the result is a return value and not a
// message box.
class SevenZipStandIn : public ::testing::TestWithParam<StandInCase> {};

// A 7-Zip that fails, or says it worked and wrote nothing, leaves no configuration file behind.
TEST_P(SevenZipStandIn, ThatLeavesNoArchiveFailsTheExport) {
    const testsupport::ScopedDataFolder dataFolder;
    QTemporaryDir programFolder;
    writeFile(programFolder.filePath("7z/7z"), GetParam().script);
    // The script has to be executable; otherwise the export would fail because nothing could be
    // started, and neither case would be tested.
    QFile::setPermissions(programFolder.filePath("7z/7z"), QFile::ReadOwner | QFile::ExeOwner);
    const QString target = programFolder.filePath("out.cfg");
    EXPECT_FALSE(ClientConfigurationExport(programFolder.path()).exportTo(target));
    EXPECT_FALSE(QFileInfo::exists(target));
}

// The first script writes a few bytes to the path in its third argument and then exits with 2, so
// a file exists although the run failed. The second exits with 0 and writes nothing, so the exit
// code alone must not pass for success.
INSTANTIATE_TEST_SUITE_P(
    Runs, SevenZipStandIn,
    ::testing::Values(StandInCase{"Fails", "#!/bin/sh\nprintf tar > \"$3\"\nexit 2\n"},
                      StandInCase{"WritesNothing", "#!/bin/sh\nexit 0\n"}),
    [](const ::testing::TestParamInfo<StandInCase>& info) { return info.param.name; });

TEST_F(ClientSetupFrameFixture, AnImportNamesTheChosenFileToEveryClient) {
    QTemporaryDir folder;
    const QString chosen = folder.filePath("x.cfg");
    writeFile(QString::fromStdString(dataFolder.dataFile("a.ini")), "[a]\nb=1\n");
    // The import looks into the chosen file before it sends anything, so a real export is needed
    // here and not just a file with the right suffix.
    ASSERT_TRUE(ClientConfigurationExport().exportTo(chosen));
    makeFrame();
    {
        FileDialogAnswerer choose(chosen);
        frame->on_generalImportButton_clicked();
    }
    EXPECT_EQ(frame->lastMode, QFileDialog::AcceptOpen);
    // The host takes 1005 as the close command and passes it on to every program as such.
    EXPECT_TRUE(receives("<CMD type=\"1\" id=\"2\">FileName=" + chosen.toUtf8() + "</CMD>"))
        << received().toStdString();
    // The host's own line keeps the number 1005, while the peer above sees the same text under id
    // 2.
    EXPECT_TRUE(hostOutput().contains("1005 FileName=" + chosen.toUtf8() + "\n"));
}

TEST_F(ClientSetupFrameFixture, AnImportOfAMissingFileOrACancelledOneSendsNothing) {
    QTemporaryDir folder;
    makeFrame();
    {
        frame->answer = folder.filePath("missing.cfg");
        ModalBoxAnswerer answer;
        frame->on_generalImportButton_clicked();
        ASSERT_EQ(answer.boxes().size(), 1);
        EXPECT_EQ(answer.boxes().first().text, "Open File Failed");
        EXPECT_TRUE(answer.boxes().first().title.isEmpty());
    }
    {
        FileDialogAnswerer cancel;
        // Without the reset the earlier answer would still be used and the real dialog would not
        // open. The answerer, given no name, cancels that dialog, and its count proves that the
        // dialog came up.
        frame->answer.reset();
        frame->on_generalImportButton_clicked();
        EXPECT_EQ(cancel.opened(), 1);
    }
    UiGlobalHolder::getInstance()->sendToLocalChannel(2, 1004, QStringLiteral("later"));
    ASSERT_TRUE(receives("<CMD type=\"2\" id=\"1004\">later</CMD>"));
    EXPECT_FALSE(received().contains("FileName="));
    EXPECT_FALSE(hostOutput().contains("1005"));
}

// A configuration file of this client cut short, for the cases that begin like one.
QByteArray exportedConfiguration(qsizetype keep) {
    // The bytes are read into memory before the scratch folder goes away with this scope. An empty
    // result means that the export or the reading failed.
    QTemporaryDir folder;
    const QString file = folder.filePath("whole.cfg");
    if (!ClientConfigurationExport().exportTo(file)) {
        return {};
    }
    QFile whole(file);
    return whole.open(QIODevice::ReadOnly) ? whole.read(keep) : QByteArray();
}

// The content is a function and not a value because parameters are made before a test has its data
// folder, and the cut configuration needs that folder for its export.
struct NotAConfigurationCase {
    const char* name;
    QByteArray (*content)();
};

class ImportOfAFileThatIsNoConfiguration : public ClientSetupFrameFixture,
                                           public ::testing::WithParamInterface<NotAConfigurationCase> {};

// Every client closes on the import's command: a file that is not a configuration is refused with a word, and
// nothing is sent.
TEST_P(ImportOfAFileThatIsNoConfiguration, SaysSoAndSendsNothing) {
    QTemporaryDir folder;
    const QString chosen = folder.filePath("x.cfg");
    writeFile(QString::fromStdString(dataFolder.dataFile("a.ini")), "[a]\nb=1\n");
    // The content is made here, after a.ini is in the data folder, so that an export within it has
    // something to pack.
    writeFile(chosen, GetParam().content());
    makeFrame();
    {
        frame->answer = chosen;
        ModalBoxAnswerer answer;
        frame->on_generalImportButton_clicked();
        ASSERT_EQ(answer.boxes().size(), 1);
        EXPECT_EQ(answer.boxes().first().text, "File format error!");
        EXPECT_TRUE(answer.boxes().first().title.isEmpty());
    }
    UiGlobalHolder::getInstance()->sendToLocalChannel(2, 1004, QStringLiteral("later"));
    ASSERT_TRUE(receives("<CMD type=\"2\" id=\"1004\">later</CMD>"));
    EXPECT_FALSE(received().contains("FileName="));
    EXPECT_FALSE(hostOutput().contains("1005"));
}

// The cases fail at different depths: no compressed data, no data at all, data that unpacks to
// something other than a tar archive, an archive without members, a huge claimed length followed
// by bytes that are not zlib data, and a real export cut to 40 bytes, which keeps the 4 length
// bytes and the first 36 of the stream.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportOfAFileThatIsNoConfiguration,
    ::testing::Values(
        NotAConfigurationCase{"Text", [] { return QByteArray("cfg"); }},
        NotAConfigurationCase{"Empty", [] { return QByteArray(); }},
        NotAConfigurationCase{"CompressedText", [] { return qCompress(QByteArray(2048, 'x')); }},
        // An empty tar archive is its end blocks, all zero.
        NotAConfigurationCase{"CompressedEmptyArchive", [] { return qCompress(QByteArray(1024, '\0')); }},
        NotAConfigurationCase{"ALengthClaimingFourGigabytes",
                              [] { return QByteArray("\xff\xff\xff\xff", 4) + QByteArray(600, 'q'); }},
        NotAConfigurationCase{"CutConfiguration", [] { return exportedConfiguration(40); }}),
    [](const auto& info) { return std::string(info.param.name); });

// What to press in the question, and the state expected afterwards: the open tab, the language
// shown in the combo, and whether the new language was announced.
struct TabSwitchCase {
    const char* name;
    QMessageBox::StandardButton press;
    int tabAfter;
    const char* languageAfter;
    bool applied;
};

class SwitchingTabsWithAChangedLanguage : public ClientSetupFrameFixture,
                                          public ::testing::WithParamInterface<TabSwitchCase> {};

TEST_P(SwitchingTabsWithAChangedLanguage, AsksWhetherToApplyIt) {
    writeIdentity("English");
    writeLanguageList(kTwoLanguages);
    // The user tab opens for an administrator only: the one the empty user file is given.
    setCurrentUser(QStringLiteral("admin"));
    makeFrame();
    ASSERT_TRUE(receives("<CMD type=\"1\" id=\"1006\">Language=English</CMD>"));
    part<QComboBox>("generalLanguageCombo")->setCurrentIndex(1);
    {
        ModalBoxAnswerer answer(GetParam().press);
        // The question comes up inside this call, so the answerer has to exist before it.
        part<QTabWidget>("tabWidget")->setCurrentIndex(1);
        ASSERT_EQ(answer.boxes().size(), 1);
        EXPECT_EQ(answer.boxes().first().title, "Apply");
    }
    EXPECT_EQ(part<QTabWidget>("tabWidget")->currentIndex(), GetParam().tabAfter);
    EXPECT_EQ(part<QComboBox>("generalLanguageCombo")->currentData().toString(), GetParam().languageAfter);
    UiGlobalHolder::getInstance()->sendToLocalChannel(2, 1004, QStringLiteral("later"));
    ASSERT_TRUE(receives("<CMD type=\"2\" id=\"1004\">later</CMD>"));
    EXPECT_EQ(received().contains("Language=German"), GetParam().applied);
    // A change is still pending only where the switch was cancelled and the first tab stayed open;
    // both other answers settle it.
    EXPECT_EQ(frame->isModified(), GetParam().tabAfter == 0);
}

// Cancel stays on tab 0 with German still chosen, No moves to tab 1 and goes back to English, and
// Yes moves on after announcing German.
INSTANTIATE_TEST_SUITE_P(Answers, SwitchingTabsWithAChangedLanguage,
                         ::testing::Values(TabSwitchCase{"Cancel", QMessageBox::Cancel, 0, "German", false},
                                           TabSwitchCase{"No", QMessageBox::No, 1, "English", false},
                                           TabSwitchCase{"Yes", QMessageBox::Yes, 1, "German", true}),
                         [](const ::testing::TestParamInfo<TabSwitchCase>& info) { return info.param.name; });

} // namespace
} // namespace clientframetest
