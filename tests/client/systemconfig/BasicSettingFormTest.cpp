// The basic settings form driven as an operator drives it, against the scripted configuration record and
// clock of the settings library's stand-in behind the real command gate and connection manager, in a zone
// 9 hours from UTC.
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "TokyoSetupFixture.h"
#include "interface/setup/common/IfSystemConfiguration.h"
#include "setup/system/IfSystemCapability.h"
#include "setup/system/UiSystemBasicSettingForm.h"
#include "widgets/KyvCalendarDialog.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// The calls one load makes, in order: the configuration record, then the clock. A successful Apply
// and a Cancel both end with them.
const Names kReload = {"get 1300000", "action 76"};
// 2024-01-02 03:04:05 on the recorder's clock, as a file time.
constexpr uint32_t kClockHigh = 0x01DA3D28;
// High and low are the halves of one 64 bit count of 100 ns steps since 1601. Read as UTC it gives
// 03:04:05, with no zone offset added.
constexpr uint32_t kClockLow = 0x5848C080;
constexpr size_t kTimeServerOffset = offsetof(SystemConfigurationRecord, timeServer);

// Value initialisation zeroes every field not set here. The values differ from zero so that a test
// can tell a loaded setting from a default: language index 3, video format 1 (shown as PAL), zone
// index 15.
SystemConfigurationRecord storedRecord() {
    SystemConfigurationRecord record{};
    record.languageVideo.language = 3;
    record.languageVideo.videoFormat = 1;
    record.timeServer.autoSync = 1;
    record.timeServer.autoSyncPeriod = 1;
    std::strcpy(record.timeServer.serverName, "pool.test");
    record.timeServer.timeZone = 15;
    return record;
}

// Copies instead of casting, since the byte vector need not be aligned for Block. A wrong size is
// reported but does not stop the test; the copy then takes the smaller size and the rest of the
// block stays zero.
template <typename Block> Block blockOf(const std::vector<uint8_t>& bytes) {
    Block block{};
    EXPECT_EQ(bytes.size(), sizeof(block));
    std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof(block)));
    return block;
}

// Takes the block as raw bytes out of the whole record, so a before and after comparison covers
// each of its fields at once.
std::vector<uint8_t> timeServerBytes(const SystemConfigurationRecord& record) {
    const auto* start = reinterpret_cast<const uint8_t*>(&record) + kTimeServerOffset;
    return {start, start + sizeof(TimeServerBlock)};
}

// Each test starts with a visible form that has not loaded anything yet, so it can change the
// scripted answers or set a capability before calling load().
class BasicSettingFormTest : public TokyoSetupFixture {
protected:
    void SetUp() override {
        TokyoSetupFixture::SetUp();
        scriptRecorder(storedRecord(), kClockHigh, kClockLow);
        for (int id : {1300001, 1300002}) {
            SettingScript stored = SettingScript::answering(KYVCODE_S_OKAY);
            // The copy size sets how much of the request's second buffer is kept for the test. It
            // has to match the block of that id, or blockOf() later reports a size mismatch.
            stored.secondCopySize = id == 1300001 ? sizeof(LanguageVideoBlock) : sizeof(TimeServerBlock);
            answer(SettingExport::Set, id, stored);
        }
        for (int action : {79, 80}) {
            SettingScript sent = SettingScript::answering(KYVCODE_S_OKAY);
            // Actions carry their data in the first buffer: 79 a clock value, 80 a time server
            // block.
            sent.firstCopySize = action == 79 ? sizeof(KyvTime) : sizeof(TimeServerBlock);
            answer(SettingExport::Action, action, sent);
        }
        // Made once the recorder is connected: a request class reaches the connection manager at once.
        configuration = std::make_unique<IfSystemConfiguration>();
        // The form is given a plain pointer to the configuration, which the fixture keeps owning.
        form = std::make_unique<UiSystemBasicSettingForm>();
        form->setConfiguration(configuration.get());
        form->show();
    }
    // Takes things down in reverse: the form before the configuration it points to, and both
    // before the base fixture.
    void TearDown() override {
        form.reset();
        configuration.reset();
        TokyoSetupFixture::TearDown();
    }

    // Scripts what a load will read. The record arrives through the second buffer and the clock
    // through the first. The lambdas capture by value because they run after this function has
    // returned. Calling it again replaces the earlier answers, which tests use to change the clock
    // between two loads.
    void scriptRecorder(const SystemConfigurationRecord& stored, uint32_t high, uint32_t low) {
        answer(SettingExport::Get, 1300000, 1,
               [stored](void*, void* record) { *static_cast<SystemConfigurationRecord*>(record) = stored; });
        answer(SettingExport::Action, 76, 1, [high, low](void* time, void*) {
            static_cast<KyvTime*>(time)->high = high;
            static_cast<KyvTime*>(time)->low = low;
        });
    }

    // Marks the calls after loading, so callNamesSinceMark() lists only what the test's own steps
    // cause.
    void load() {
        form->loadSetting();
        markCalls();
    }

    template <typename T> T* child(const char* name) const { return namedChild<T>(*form, name); }
    QPushButton* applyButton() const { return child<QPushButton>("applyPushButton"); }
    QPushButton* cancelButton() const { return child<QPushButton>("cancelPushButton"); }
    QLineEdit* timeServer() const { return child<QLineEdit>("timeServerLineEdit"); }
    QComboBox* languages() const { return child<QComboBox>("languageComboBox"); }

    // The modified flag and the two buttons have to agree, so they are checked together.
    void expectClean() const {
        EXPECT_FALSE(form->isModified());
        EXPECT_FALSE(applyButton()->isEnabled());
        EXPECT_FALSE(cancelButton()->isEnabled());
    }

    void chooseLanguage(int index) { languages()->setCurrentIndex(index); }

    std::unique_ptr<IfSystemConfiguration> configuration;
    std::unique_ptr<UiSystemBasicSettingForm> form;
};

// SetUp() has already passed this configuration once. Passing it a second time would show doubled
// entries if the lists were appended to instead of rebuilt. Index 15, the stored zone, is
// UTC±00:00, and the sync times stay empty without a capability.
TEST_F(BasicSettingFormTest, WithoutACapabilityTheStaticListsShowOnceEach) {
    form->setConfiguration(configuration.get());
    load();

    ASSERT_EQ(languages()->count(), 26);
    EXPECT_EQ(languages()->itemText(0), "English");
    EXPECT_EQ(languages()->itemText(25), "Hebrew");
    auto* zones = child<QComboBox>("timeZoneComboBox");
    ASSERT_EQ(zones->count(), 40);
    EXPECT_EQ(zones->itemText(15), QString::fromUtf8("UTC\u00B100:00"));
    EXPECT_EQ(child<QComboBox>("automaticSyncComboBox")->count(), 0);
}

TEST_F(BasicSettingFormTest, ACapabilityRecordReplacesTheThreeLists) {
    IfSystemCapability reader;
    // Set before load(), so the record is shown against the replaced lists.
    form->setCapability(reader.readSystemBasic(QStringLiteral(SYSTEM_CAPABILITY_FILE)));
    load();

    EXPECT_EQ(languages()->count(), 3);
    EXPECT_EQ(languages()->itemText(1), "Deutsch");
    EXPECT_EQ(child<QComboBox>("timeZoneComboBox")->itemText(1), "GMT+01:00 Berlin");
    auto* syncTimes = child<QComboBox>("automaticSyncComboBox");
    EXPECT_EQ(syncTimes->count(), 2);
    // The list of sync times is disabled even though the stored record has automatic sync switched
    // on.
    EXPECT_FALSE(syncTimes->isEnabled());
}

TEST_F(BasicSettingFormTest, TheRecorderClockShowsAsItsOwnWallClockTime) {
    load();

    // The test zone is 9 hours ahead, so a conversion to local time would show 12:04:05 instead of
    // 03:04:05.
    EXPECT_EQ(child<QDateEdit>("dateEdit")->date(), QDate(2024, 1, 2));
    EXPECT_EQ(child<QTimeEdit>("timeEdit")->time(), QTime(3, 4, 5));
    EXPECT_EQ(languages()->currentIndex(), 3);
    EXPECT_TRUE(child<QRadioButton>("palRadioButton")->isChecked());
    EXPECT_EQ(timeServer()->text(), "pool.test");
    EXPECT_TRUE(child<QCheckBox>("automaticSyncCheckBox")->isChecked());
    EXPECT_TRUE(child<QPushButton>("timeSyncPushButton")->isEnabled());
    expectClean();
}

// A clock the recorder did not give shows no date and no time and cannot be edited, so that no Apply sends
// the empty record's 1601 back; the next good read shows and frees it again.
TEST_F(BasicSettingFormTest, AClockThatCouldNotBeReadShowsNothingAndCannotBeEdited) {
    // Replaces the clock answer from SetUp(); the configuration record itself still reads well.
    answer(SettingExport::Action, 76, SettingScript::answering(KYVCODE_E_FAILURE));
    load();

    auto* date = child<QDateEdit>("dateEdit");
    auto* time = child<QTimeEdit>("timeEdit");
    EXPECT_EQ(date->text(), " ");
    EXPECT_EQ(time->text(), " ");
    EXPECT_FALSE(date->isEnabled());
    EXPECT_FALSE(time->isEnabled());
    // Blanking and disabling the two fields must not count as an edit.
    expectClean();

    scriptRecorder(storedRecord(), kClockHigh, kClockLow);
    load();
    EXPECT_EQ(date->date(), QDate(2024, 1, 2));
    EXPECT_NE(date->text(), " ");
    EXPECT_EQ(time->time(), QTime(3, 4, 5));
    EXPECT_TRUE(date->isEnabled());
    EXPECT_TRUE(time->isEnabled());
}

// The language list returns from the unsaved 5 to the recorded 3, while the modified flag and the
// Apply button stay as they were, in both the clean and the edited pass.
TEST_F(BasicSettingFormTest, ALanguageChangeRetranslatesAndKeepsTheModifiedState) {
    for (bool edited : {false, true}) {
        SCOPED_TRACE(edited);
        load();
        if (edited) {
            QTest::mouseClick(child<QRadioButton>("ntscRadioButton"), Qt::LeftButton);
        }
        chooseLanguage(5);
        // Choosing a language marks the form modified, so the flag is set by hand to the state
        // this pass is about.
        form->setModified(edited);

        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(form.get(), &change);

        EXPECT_EQ(languages()->currentIndex(), 3);
        EXPECT_EQ(form->isModified(), edited);
        EXPECT_EQ(applyButton()->isEnabled(), edited);
        EXPECT_EQ(applyButton()->text(), "Apply");
    }
}

// One edit sends both blocks, with the fields that were not edited carrying the values read
// before. No "action 79" may appear, since the clock was not touched.
TEST_F(BasicSettingFormTest, ApplyingOnlyTheLanguageSendsBothBlocksWithoutTheClock) {
    load();
    chooseLanguage(7);
    EXPECT_TRUE(applyButton()->isEnabled());

    QTest::mouseClick(applyButton(), Qt::LeftButton);

    Names expected = {"set 1300001", "set 1300002"};
    expected.insert(expected.end(), kReload.begin(), kReload.end());
    EXPECT_EQ(callNamesSinceMark(), expected);
    const auto languageVideo = blockOf<LanguageVideoBlock>(onlyCall(SettingExport::Set, 1300001).secondBytes);
    EXPECT_EQ(languageVideo.language, 7);
    EXPECT_EQ(languageVideo.videoFormat, 1);
    const auto sentServer = blockOf<TimeServerBlock>(onlyCall(SettingExport::Set, 1300002).secondBytes);
    EXPECT_STREQ(sentServer.serverName, "pool.test");
    EXPECT_EQ(sentServer.timeZone, 15);
    EXPECT_EQ(sentServer.autoSync, 1);
    expectClean();
}

TEST_F(BasicSettingFormTest, AnEditedDateAndTimeSetTheClockFirst) {
    // Loads a clock of zero first, so that entering the date and time below is a real change. The
    // second script then gives the reload after Apply the matching clock.
    scriptRecorder(storedRecord(), 0, 0);
    load();
    scriptRecorder(storedRecord(), kClockHigh, kClockLow);
    child<QDateEdit>("dateEdit")->setDate(QDate(2024, 1, 2));
    child<QTimeEdit>("timeEdit")->setTime(QTime(3, 4, 5));

    QTest::mouseClick(applyButton(), Qt::LeftButton);

    const Names calls = callNamesSinceMark();
    ASSERT_FALSE(calls.empty());
    // The clock goes out ahead of the two setting blocks.
    EXPECT_EQ(calls.front(), "action 79");
    const auto clock = blockOf<KyvTime>(onlyCall(SettingExport::Action, 79).firstBytes);
    EXPECT_EQ(clock.type, KYV_TIME_WINDOWS);
    // Entering 03:04:05 gives back exactly the halves that display as 03:04:05, so sending shifts
    // by no zone offset either.
    EXPECT_EQ(clock.high, kClockHigh);
    EXPECT_EQ(clock.low, kClockLow);
    expectClean();
}

TEST_F(BasicSettingFormTest, CancelReloadsAndDropsEveryEdit) {
    load();
    child<QDateEdit>("dateEdit")->setDate(QDate(2030, 5, 6));
    child<QTimeEdit>("timeEdit")->setTime(QTime(7, 8, 9));
    chooseLanguage(1);
    QTest::keyClicks(timeServer(), "x");

    QTest::mouseClick(cancelButton(), Qt::LeftButton);

    // Only the two reads are made; nothing is sent.
    EXPECT_EQ(callNamesSinceMark(), kReload);
    EXPECT_EQ(child<QDateEdit>("dateEdit")->date(), QDate(2024, 1, 2));
    EXPECT_EQ(child<QTimeEdit>("timeEdit")->time(), QTime(3, 4, 5));
    EXPECT_EQ(languages()->currentIndex(), 3);
    EXPECT_EQ(timeServer()->text(), "pool.test");
    expectClean();
    // A later Apply does not take the dropped clock edit along.
    chooseLanguage(2);
    markCalls();
    // The slot is called directly, so it does not depend on the button. Had the clock edit
    // survived the Cancel, the first call would be "action 79".
    form->on_applyPushButton_clicked();
    EXPECT_EQ(callNamesSinceMark().front(), "set 1300001");
}

TEST_F(BasicSettingFormTest, ARefusedSaveCautionsAndKeepsTheFormModified) {
    load();
    // Only the second block is refused. The first has already gone out by then, and no reload
    // follows, so the operator's edits stay on the form.
    answer(SettingExport::Set, 1300002, SettingScript::answering(4001503));
    chooseLanguage(2);
    // Has to exist before Apply: the caution is modal and would otherwise wait for a click.
    ModalBoxAnswerer answerer(QMessageBox::Ok);

    EXPECT_FALSE(form->on_applyPushButton_clicked());

    EXPECT_EQ(callNamesSinceMark(), (Names{"set 1300001", "set 1300002"}));
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, "Caution");
    EXPECT_EQ(answerer.boxes().front().text, "503 Service Unavailable");
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(applyButton()->isEnabled());
    EXPECT_TRUE(cancelButton()->isEnabled());
}

TEST_F(BasicSettingFormTest, UpdateNowSendsTheEditedServerAndLeavesTheRecordAsRead) {
    load();
    const std::vector<uint8_t> before = timeServerBytes(*configuration->getConfigurationRecord());
    timeServer()->setText("time.test");
    // Clears the flag raised by the edit, so the final check shows that the update itself does not
    // mark the form modified.
    form->setModified(false);

    QTest::mouseClick(child<QPushButton>("timeSyncPushButton"), Qt::LeftButton);

    // Only the clock is read again, not the configuration record, so unsaved edits are not
    // overwritten by a reload.
    EXPECT_EQ(callNamesSinceMark(), (Names{"action 80", "action 76"}));
    const std::vector<uint8_t> sent = onlyCall(SettingExport::Action, 80).firstBytes;
    ASSERT_EQ(sent.size(), sizeof(TimeServerBlock));
    // Looks at the raw bytes, where the server name starts 8 bytes into the block.
    EXPECT_STREQ(reinterpret_cast<const char*>(sent.data() + 8), "time.test");
    EXPECT_EQ(timeServerBytes(*configuration->getConfigurationRecord()), before);
    expectClean();
}

// The unticked box is a pending edit: the request still carries the 1 from the record, and the
// form stays modified until Apply or Cancel.
TEST_F(BasicSettingFormTest, UpdateNowUncheckedSendsTheEnableWordAsRead) {
    load();
    QTest::mouseClick(child<QCheckBox>("automaticSyncCheckBox"), Qt::LeftButton);
    ASSERT_FALSE(child<QCheckBox>("automaticSyncCheckBox")->isChecked());

    QTest::mouseClick(child<QPushButton>("timeSyncPushButton"), Qt::LeftButton);

    EXPECT_EQ(blockOf<TimeServerBlock>(onlyCall(SettingExport::Action, 80).firstBytes).autoSync, 1);
    EXPECT_TRUE(form->isModified());
}

TEST_F(BasicSettingFormTest, UpdateNowWithoutAServerWarnsAndSendsNothing) {
    load();
    timeServer()->clear();
    EXPECT_FALSE(child<QPushButton>("timeSyncPushButton")->isEnabled());
    ModalBoxAnswerer answerer(QMessageBox::Ok);

    // A disabled button ignores clicks, so the slot is invoked by name to reach its own check for
    // an empty server.
    QMetaObject::invokeMethod(form.get(), "on_timeSyncPushButton_clicked");

    EXPECT_TRUE(callNamesSinceMark().empty());
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, "");
    EXPECT_EQ(answerer.boxes().front().text, "Time synchronization is failed !");
}

// One server name to type and the length in UTF-8 bytes, without the closing zero, expected in
// both requests.
struct ServerCut {
    const char* name;
    QString typed;
    size_t storedBytes;
};

// GoogleTest finds this by argument lookup and prints the case name; without it the struct would
// be dumped as bytes.
void PrintTo(const ServerCut& shown, std::ostream* out) {
    *out << shown.name;
}

class TimeServerCutTest : public BasicSettingFormTest, public ::testing::WithParamInterface<ServerCut> {};

TEST_P(TimeServerCutTest, TheServerKeepsAZeroByteAndTheZoneInBothRequests) {
    load();
    // The line edit counts characters; the field counts bytes.
    timeServer()->setMaxLength(64);
    // With the limit raised to 64, the line edit lets the 32 character names through whole, and
    // the cut has to happen when the block is filled.
    timeServer()->setText(GetParam().typed);

    // Update now comes first and Apply second, so both requests are built from the same typed
    // text.
    QMetaObject::invokeMethod(form.get(), "on_timeSyncPushButton_clicked");
    form->on_applyPushButton_clicked();

    for (const auto& bytes : {onlyCall(SettingExport::Action, 80).firstBytes,
                              onlyCall(SettingExport::Set, 1300002).secondBytes}) {
        const auto block = blockOf<TimeServerBlock>(bytes);
        EXPECT_EQ(std::strlen(block.serverName), GetParam().storedBytes);
        // Shows that the cut falls between characters: half of a two byte character would decode
        // to a replacement character and no longer match the start of the typed text.
        EXPECT_TRUE(GetParam().typed.startsWith(QString::fromUtf8(block.serverName)));
        // An intact zone shows that the long name did not spill into it.
        EXPECT_EQ(block.timeZone, 15);
    }
}

// At most 31 bytes are kept ahead of the zero. 32 ASCII letters lose one, while 31 fit exactly. 32
// two byte characters make 64 bytes, of which 15 whole characters, 30 bytes, fit; a 31st byte
// would split the next one.
INSTANTIATE_TEST_SUITE_P(Cuts, TimeServerCutTest,
                         ::testing::Values(ServerCut{"Ascii32", QString(32, QLatin1Char('a')), 31},
                                           ServerCut{"TwoByte32", QString(32, QChar(0x00E9)), 30},
                                           ServerCut{"Ascii31", QString(31, QLatin1Char('b')), 31}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BasicSettingFormTest, TheCalendarTogglesAndHidesWithTheForm) {
    load();
    KyvCalendarDialog* calendar = form->calendarDialog();

    QMetaObject::invokeMethod(form.get(), "oncalanderPushButtonclicked");
    EXPECT_TRUE(calendar->isVisible());
    QMetaObject::invokeMethod(form.get(), "oncalanderPushButtonclicked");
    EXPECT_FALSE(calendar->isVisible());
    // Opened a third time, so that hiding the form has a visible calendar to take along.
    QMetaObject::invokeMethod(form.get(), "oncalanderPushButtonclicked");
    form->hide();
    EXPECT_FALSE(calendar->isVisible());
}

// A window activation hides the open calendar unless the cursor rests on the date (its inner line edit).
TEST_F(BasicSettingFormTest, AWindowActivationAwayFromTheDateHidesTheCalendar) {
    load();
    KyvCalendarDialog* calendar = form->calendarDialog();
    QMetaObject::invokeMethod(form.get(), "oncalanderPushButtonclicked");
    ASSERT_TRUE(calendar->isVisible());
    auto* date = child<QDateEdit>("dateEdit");
    QLineEdit* server = timeServer();
    QEvent activation(QEvent::WindowActivate);

    // The cursor takes screen coordinates, hence the mapping from the widget. It must be in place
    // before the event is sent, because its position is what decides.
    QCursor::setPos(date->mapToGlobal(date->rect().center()));
    QCoreApplication::sendEvent(form.get(), &activation);
    EXPECT_TRUE(calendar->isVisible());

    // The same event with the cursor over another field of the form now closes the calendar.
    QCursor::setPos(server->mapToGlobal(server->rect().center()));
    QCoreApplication::sendEvent(form.get(), &activation);
    EXPECT_FALSE(calendar->isVisible());
}

} // namespace
} // namespace setuptest
