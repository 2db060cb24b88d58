// The system configuration page driven as an operator drives it, against the scripted configuration record,
// user list and version record of the settings library's stand-in behind the real command gate and
// connection manager, in a zone 9 hours from UTC.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "TokyoSetupFixture.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/system/UiSystemBasicSettingForm.h"
#include "setup/system/UiSystemConfigurationForm.h"
#include "setup/user/UiUpgradeDialog.h"
#include "setup/user/UiUpgradeProgresDialog.h"
#include "setup/user/UiUpgradeWarningDialog.h"
#include "widgets/KyvCalendarDialog.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// What a successful advanced save sends, in order: the three blocks, then the record read back. A
// refused block ends the sequence after the sets, as ARefusedAdvancedSaveCautionsAndStaysModified
// shows.
const Names kAdvancedApply = {"set 1300003", "set 1300004", "set 1300005", "get 1300000", "action 76"};

// Starts from an all-zero record, so the date rule (mode 0) is selected and daylight saving is
// off. The tests change single fields of it and call refresh.
SystemConfigurationRecord pageRecord() {
    SystemConfigurationRecord record{};
    record.timeServer.timeZone = 15;
    record.daylightTime.startTime.type = KYV_TIME_WINDOWS;
    record.daylightTime.endTime.type = KYV_TIME_WINDOWS;
    record.autoLogin.enabled = 1;
    // "op" is second in the scripted user list, so a page that ignored the record and kept the
    // first entry would be noticed.
    std::strcpy(record.autoLogin.userName, "op");
    record.systemAdvance.autoScanPeriod = 0;
    return record;
}

// The entry starts zeroed and the copy stops one byte short of the field, so even a name that is
// too long stays zero-terminated.
UserEntry user(const char* name) {
    UserEntry entry{};
    std::strncpy(entry.account.userName, name, sizeof(entry.account.userName) - 1);
    return entry;
}

// Turns the recorded bytes of a set back into the block. A wrong size fails the test, and the copy
// is bounded by the smaller size, so missing bytes stay zero instead of being read past the end.
DaylightTimeBlock daylightOf(const SettingCall& call) {
    DaylightTimeBlock block{};
    EXPECT_EQ(call.secondBytes.size(), sizeof(block));
    std::memcpy(&block, call.secondBytes.data(), std::min(call.secondBytes.size(), sizeof(block)));
    return block;
}

// Scripts the settings library first, then builds, shows and loads the page, so a test begins with
// a loaded, unmodified page and an empty call list. Tests change the widgets or the record and
// compare the calls made since the last mark.
class SystemConfigurationPageTest : public TokyoSetupFixture {
protected:
    void SetUp() override {
        // The base sets the time zone, loads the error texts and selects the recorder, all of
        // which must be in place before the page is made.
        TokyoSetupFixture::SetUp();
        record = pageRecord();
        scriptRecord();
        scriptUsers({user("admin"), user("op")});
        for (int id : {1300003, 1300004, 1300005}) {
            SettingScript stored = SettingScript::answering(KYVCODE_S_OKAY);
            // The size decides how many bytes of the block are kept for the test; daylightOf and
            // the long-name test check that a whole block arrived.
            stored.secondCopySize =
                id == 1300003 ? sizeof(DaylightTimeBlock)
                              : (id == 1300004 ? sizeof(AutoLoginBlock) : sizeof(SystemAdvanceBlock));
            answer(SettingExport::Set, id, stored);
        }
        SettingScript reset = SettingScript::answering(KYVCODE_S_OKAY);
        // Keeps the integer passed with the reset, which ConfirmedActionTest reads back as 1.
        reset.firstCopySize = sizeof(int32_t);
        answer(SettingExport::Action, 198, reset);
        answer(SettingExport::Action, 199, SettingScript::answering(KYVCODE_S_OKAY));
        page = std::make_unique<UiSystemConfigurationForm>();
        page->show();
        page->refreshSetting();
        // Drops the calls made while loading, so tests see just what their own steps cause.
        markCalls();
    }
    void TearDown() override {
        // The page must be destroyed before the base takes down what the page works on.
        page.reset();
        TokyoSetupFixture::TearDown();
    }

    void scriptRecord() {
        // Captures the fixture, not a copy, so a later change to record is what the next read
        // returns.
        answer(SettingExport::Get, 1300000, 1,
               [this](void*, void* target) { *static_cast<SystemConfigurationRecord*>(target) = record; });
    }
    // The page first asks for the count and then for the list, and the second answer writes that
    // many entries into the caller's buffer. Both answers therefore come from one vector, captured
    // by value because callers pass temporaries.
    void scriptUsers(const std::vector<UserEntry>& users) {
        answer(SettingExport::Get, 4000001, 1, [count = int32_t(users.size())](void*, void* header) {
            static_cast<SettingListHeader*>(header)->count = count;
        });
        answer(SettingExport::Get, 4000000, 1, [users](void*, void* list) {
            auto* entries = static_cast<UserEntry*>(static_cast<SettingListHeader*>(list)->entries);
            for (size_t index = 0; index < users.size(); ++index) {
                entries[index] = users[index];
            }
        });
    }
    // Brings a changed record into the page and forgets the calls this took. Edits made in the
    // widgets before it are replaced by the record's values.
    void refresh() {
        scriptRecord();
        page->refreshSetting();
        markCalls();
    }

    // The latest set of that id.
    SettingCall lastCall(int id) const {
        // Searches from the end, so the newest of several sets with this id wins. When there is
        // none, the test fails and an empty call is returned, which keeps the caller from using a
        // bad iterator.
        const std::vector<SettingCall> calls = newCalls();
        const auto found = std::find_if(calls.rbegin(), calls.rend(), [id](const SettingCall& call) {
            return call.function == SettingExport::Set && call.id == id;
        });
        EXPECT_NE(found, calls.rend()) << id;
        return found != calls.rend() ? *found : SettingCall{};
    }

    template <typename T> T* child(const char* name) const { return namedChild<T>(*page, name); }
    QTabWidget* tabs() const { return child<QTabWidget>("sysetmConfigurationTabWidget"); }
    QGroupBox* daylightBox() const { return child<QGroupBox>("dellightSavingTimeGroupBox"); }
    QGroupBox* mode1() const { return child<QGroupBox>("mod1lGoupBox"); }
    QGroupBox* mode2() const { return child<QGroupBox>("mode2GroupBox"); }
    QPushButton* advancedApply() const { return child<QPushButton>("advancedApplyPushButton"); }

    // A group box's own check box sits left of its title.
    void clickGroupCheck(QGroupBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8)); }

public:
    // Public, like chooseWeekRule, because the lambdas in the period cases call it from outside
    // the class. It fills in the dates without selecting the date rule, which the record's mode 0
    // has already done.
    void chooseDateRule(QDateTime start, QDateTime end) {
        child<QDateEdit>("startDateEdit")->setDate(start.date());
        child<QTimeEdit>("startTimeEdit")->setTime(start.time());
        child<QDateEdit>("endDateEdit")->setDate(end.date());
        child<QTimeEdit>("endTimeEdit")->setTime(end.time());
    }

    // Month, week and weekday are combo box positions counted from 0: month 2 is March, as
    // position 11 is December.
    struct WeekRule {
        int month;
        int week;
        int weekday;
        int hour;
    };
    void chooseWeekRule(WeekRule start, WeekRule end) {
        mode2()->setChecked(true);
        // setChecked does not emit the clicked signal, so the slot that a real click would reach
        // is called by name.
        QMetaObject::invokeMethod(page.get(), "on_mode2GroupBox_clicked", Q_ARG(bool, true));
        child<QComboBox>("stratMonthComboBox")->setCurrentIndex(start.month);
        child<QComboBox>("startNumberComboBox")->setCurrentIndex(start.week);
        child<QComboBox>("startWeekDayComboBox")->setCurrentIndex(start.weekday);
        child<QTimeEdit>("strathhTimeEdit")->setTime(QTime(start.hour, 0));
        child<QComboBox>("endMonthComboBox")->setCurrentIndex(end.month);
        child<QComboBox>("endNumberComboBox")->setCurrentIndex(end.week);
        child<QComboBox>("endWeekdayComboBox")->setCurrentIndex(end.weekday);
        child<QTimeEdit>("endhhTimeEdit")->setTime(QTime(end.hour, 0));
    }

protected:
    SystemConfigurationRecord record{};
    std::unique_ptr<UiSystemConfigurationForm> page;
};

TEST_F(SystemConfigurationPageTest, ThePageRegistryMakesThisPageOnItsFirstTab) {
    registerSetupPages();
    // The caller owns the page the registry makes; the unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<UiFormObject> made(createSetupPage("UiSystemConfigurationForm"));
    auto* configurationPage = dynamic_cast<UiSystemConfigurationForm*>(made.get());
    ASSERT_NE(configurationPage, nullptr);
    auto* madeTabs = namedChild<QTabWidget>(*configurationPage, "sysetmConfigurationTabWidget");
    EXPECT_EQ(madeTabs->currentIndex(), 0);
    EXPECT_EQ(madeTabs->tabText(0), "General");
    EXPECT_EQ(madeTabs->tabText(1), "Advanced");
    EXPECT_EQ(madeTabs->tabText(2), "Config/Update");
    EXPECT_FALSE(configurationPage->isModified());
    // isHidden tells whether the box itself was hidden. isVisible would be false for all children
    // here, since this page is not shown.
    EXPECT_TRUE(namedChild<QComboBox>(*configurationPage, "tempetureComboBox")->isHidden());
    EXPECT_EQ(namedChild<QComboBox>(*configurationPage, "stratMonthComboBox")->itemText(11), "December");
}

TEST_F(SystemConfigurationPageTest, RefreshReadsTheRecordsAndShowsTheUsers) {
    markCalls();
    page->refreshSetting();

    const Names calls = callNamesSinceMark();
    // The record is read at both ends of a refresh, and the user count before the user list. The
    // order is part of the expectation.
    EXPECT_EQ(calls, (Names{"get 1300000", "action 76", "get 4000001", "get 4000000", "get 1000001",
                            "get 1300000", "action 76"}));
    auto* users = child<QComboBox>("defaultUserComboBox");
    ASSERT_EQ(users->count(), 2);
    EXPECT_EQ(users->itemText(0), "admin");
    EXPECT_EQ(users->currentText(), "op");
    EXPECT_TRUE(child<QCheckBox>("autoLoginCheckBox")->isChecked());
    EXPECT_FALSE(page->isModified());
}

TEST_F(SystemConfigurationPageTest, ADefaultUserMissingFromTheListSelectsTheFirst) {
    // A name missing from the list must give position 0, "admin", not an empty selection at -1.
    std::strcpy(record.autoLogin.userName, "gone");
    refresh();
    EXPECT_EQ(child<QComboBox>("defaultUserComboBox")->currentIndex(), 0);
}

TEST_F(SystemConfigurationPageTest, ALongDefaultUserIsStoredCutWithAZeroByte) {
    // The name is longer than the field it is stored in: of 40 letters 31 are sent, which leaves
    // the last byte for the terminating zero.
    const std::string longName(40, 'u');
    scriptUsers({user("admin"), user(longName.c_str())});
    refresh();
    child<QComboBox>("defaultUserComboBox")->setCurrentIndex(1);

    ASSERT_TRUE(page->on_advancedApplyPushButton_clicked());

    AutoLoginBlock sent{};
    const SettingCall call = onlyCall(SettingExport::Set, 1300004);
    ASSERT_EQ(call.secondBytes.size(), sizeof(sent));
    std::memcpy(&sent, call.secondBytes.data(), sizeof(sent));
    // Building the string stops at the first zero byte, so equality with 31 letters also shows
    // that the terminator is there.
    EXPECT_EQ(std::string(sent.userName), longName.substr(0, 31));
}

// One row of the period check: how to fill in the rule, whether daylight saving is on, and whether
// the save must go through.
struct PeriodCase {
    const char* name;
    std::function<void(SystemConfigurationPageTest&)> choose;
    bool daylightOn;
    bool accepted;
};

// Lets GoogleTest print the case's name in place of its raw bytes.
void PrintTo(const PeriodCase& shown, std::ostream* out) {
    *out << shown.name;
}

class DaylightPeriodTest : public SystemConfigurationPageTest,
                           public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(DaylightPeriodTest, AnInvalidPeriodIsRefusedWithAMessageAndNothingSent) {
    // The switch is set before the rule is chosen; the same rule can be refused with it on and
    // accepted with it off.
    daylightBox()->setChecked(GetParam().daylightOn);
    GetParam().choose(*this);
    ModalBoxAnswerer answerer(QMessageBox::Ok);

    EXPECT_EQ(page->on_advancedApplyPushButton_clicked(), GetParam().accepted);

    if (GetParam().accepted) {
        // An accepted period must run the whole save, including the read back, without a box.
        EXPECT_EQ(callNamesSinceMark(), kAdvancedApply);
        EXPECT_TRUE(answerer.boxes().isEmpty());
        return;
    }
    // The check comes before the first set, so a refusal leaves all three blocks on the recorder
    // untouched.
    EXPECT_TRUE(callNamesSinceMark().empty());
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, "Error");
    EXPECT_EQ(answerer.boxes().front().text, "The daylight saving time period is invalid.");
}

// 31 March 2024, 02:00. DateEndDayEarlier takes off a day and adds 3600 seconds, giving 30 March,
// 03:00: later by the clock but earlier by date, so the date must decide.
const QDateTime kStart(QDate(2024, 3, 31), QTime(2, 0));

INSTANTIATE_TEST_SUITE_P(
    Periods, DaylightPeriodTest,
    ::testing::Values(
        PeriodCase{"DateSameTime", [](auto& t) { t.chooseDateRule(kStart, kStart); }, true, false},
        PeriodCase{"DateOneSecondLater", [](auto& t) { t.chooseDateRule(kStart, kStart.addSecs(1)); }, true,
                   true},
        PeriodCase{"DateEndDayEarlier",
                   [](auto& t) { t.chooseDateRule(kStart, kStart.addDays(-1).addSecs(3600)); }, true, false},
        PeriodCase{"WeekIdentical",
                   [](auto& t) {
                       // Start and end are the same moment, which counts as an empty period and is
                       // refused.
                       t.chooseWeekRule({2, 4, 0, 2}, {2, 4, 0, 2});
                   },
                   true, false},
        PeriodCase{"WeekEndHourLater",
                   [](auto& t) {
                       // Month, week and weekday are equal, so the hour decides: 3 after 2 is
                       // enough.
                       t.chooseWeekRule({2, 4, 0, 2}, {2, 4, 0, 3});
                   },
                   true, true},
        PeriodCase{"WeekEndMonthEarlier",
                   [](auto& t) {
                       // Month 9 to month 2 is refused although the end's weekday and hour are
                       // larger, so the month is compared first and a week rule cannot run over
                       // the turn of the year.
                       t.chooseWeekRule({9, 0, 0, 2}, {2, 4, 6, 23});
                   },
                   true, false},
        PeriodCase{"OffWithInvalidPeriod",
                   [](auto& t) {
                       // The same rule as WeekIdentical, accepted here because the period is not
                       // checked while daylight saving is off.
                       t.chooseWeekRule({2, 4, 0, 2}, {2, 4, 0, 2});
                   },
                   false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemConfigurationPageTest, DaylightSavingOffStillWritesTheSelectedRule) {
    daylightBox()->setChecked(false);
    // Start and end are equal on purpose: with the switch off this must neither block the save nor
    // keep the rule from being written.
    chooseWeekRule({2, 4, 0, 2}, {2, 4, 0, 2});

    ASSERT_TRUE(page->on_advancedApplyPushButton_clicked());

    const DaylightTimeBlock sent = daylightOf(onlyCall(SettingExport::Set, 1300003));
    EXPECT_EQ(sent.enabled, 0);
    EXPECT_EQ(sent.mode, 1);
    // The combo box position is sent as it is, so March goes out as 2, not 3.
    EXPECT_EQ(sent.startMonth, 2);
    EXPECT_EQ(sent.startWeek, 4);
    EXPECT_EQ(sent.startHour, 2);
}

TEST_F(SystemConfigurationPageTest, TheBiasReachesTheRecorderAsOneMinuteCount) {
    struct {
        bool weekRule;
        int hours;
        int minutes;
        // Despite their names, both sent fields are compared with minutes. The date rule puts 1 *
        // 60 + 30 = 90 into the minutes field and leaves the hours at 0; the week rule puts 2 * 60
        // = 120 into the hours field and leaves the minutes at 0.
        int32_t sentHours;
        int32_t sentMinutes;
    } cases[] = {{false, 1, 30, 0, 90}, {true, 2, 0, 120, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weekRule);
        // Returns the page to the stored rule and clears the call list, so the second round is
        // compared with its own calls alone.
        refresh();
        daylightBox()->setChecked(true);
        if (c.weekRule) {
            chooseWeekRule({2, 4, 0, 2}, {9, 4, 0, 3});
            // The week rule has one bias editor, set in whole hours here, where the date rule uses
            // two.
            child<QTimeEdit>("dailyLightBiasTimeEdit")->setTime(QTime(c.hours, 0));
        } else {
            chooseDateRule(kStart, QDateTime(QDate(2024, 10, 27), QTime(3, 0)));
            child<QTimeEdit>("hhTimeEdit")->setTime(QTime(c.hours, 0));
            child<QTimeEdit>("ssTimeEdit")->setTime(QTime(0, c.minutes));
        }

        ASSERT_TRUE(page->on_advancedApplyPushButton_clicked());

        EXPECT_EQ(callNamesSinceMark(), kAdvancedApply);
        const DaylightTimeBlock sent = daylightOf(lastCall(1300003));
        EXPECT_EQ(sent.enabled, 1);
        EXPECT_EQ(sent.biasHours, c.sentHours);
        EXPECT_EQ(sent.biasMinutes, c.sentMinutes);
    }
}

TEST_F(SystemConfigurationPageTest, TheDateRuleIsSentAsTheRecorderWallClock) {
    daylightBox()->setChecked(true);
    chooseDateRule(kStart, QDateTime(QDate(2024, 10, 27), QTime(3, 0)));

    ASSERT_TRUE(page->on_advancedApplyPushButton_clicked());

    const DaylightTimeBlock sent = daylightOf(onlyCall(SettingExport::Set, 1300003));
    QDateTime start;
    deviceTimeToDateTime(&sent.startTime, start);
    EXPECT_EQ(sent.startTime.type, KYV_TIME_WINDOWS);
    // The typed 02:00 must go out as 02:00. A conversion from Tokyo time would give 17:00 on 30
    // March. QDateTime compares moments, so the expected value has to be in UTC as well; kStart,
    // in local time, would not match.
    EXPECT_EQ(start, QDateTime(QDate(2024, 3, 31), QTime(2, 0), Qt::UTC));
}

TEST_F(SystemConfigurationPageTest, ExactlyOneRuleGroupStaysChecked) {
    // The daylight group is on this tab, which must be showing for the clicks by position to land.
    tabs()->setCurrentIndex(1);
    daylightBox()->setChecked(true);
    ASSERT_TRUE(mode1()->isChecked());

    clickGroupCheck(mode2());
    EXPECT_TRUE(mode2()->isChecked());
    EXPECT_FALSE(mode1()->isChecked());
    EXPECT_TRUE(page->isModified());
    EXPECT_TRUE(advancedApply()->isEnabled());

    // A second click would normally clear a checkable group box; here it must leave the rule
    // selected, or no rule would be.
    clickGroupCheck(mode2());
    EXPECT_TRUE(mode2()->isChecked());
    EXPECT_FALSE(mode1()->isChecked());
}

TEST_F(SystemConfigurationPageTest, ARefusedAdvancedSaveCautionsAndStaysModified) {
    // The middle set of the three is refused, which shows that the last one is still sent and that
    // the read back is then left out.
    answer(SettingExport::Set, 1300004, SettingScript::answering(KyvCode(0)));
    // A real click, unlike setChecked, also marks the page as modified, which the refused save
    // must not clear.
    child<QCheckBox>("autoLoginCheckBox")->click();
    ModalBoxAnswerer answerer(QMessageBox::Ok);

    EXPECT_FALSE(page->on_advancedApplyPushButton_clicked());

    EXPECT_EQ(callNamesSinceMark(), (Names{"set 1300003", "set 1300004", "set 1300005"}));
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, "Caution");
    EXPECT_EQ(answerer.boxes().front().text,
              "Server is busy, please wait and apply the configuration again.");
    // The edit and the Apply button must survive the refusal, so the operator can apply again as
    // the message says.
    EXPECT_TRUE(page->isModified());
    EXPECT_TRUE(advancedApply()->isEnabled());
}

TEST_F(SystemConfigurationPageTest, LeavingAdvancedWithChangesAsksFirst) {
    tabs()->setCurrentIndex(1);
    child<QCheckBox>("autoLoginCheckBox")->click();
    {
        // The block ends this answerer before the next one, with another answer, is made.
        ModalBoxAnswerer answerer(QMessageBox::Cancel);
        tabs()->setCurrentIndex(2);
        ASSERT_EQ(answerer.boxes().size(), 1);
        EXPECT_EQ(answerer.boxes().front().title, "Apply");
    }
    // Cancel undoes the tab switch and keeps the edits, so the next switch has to ask again.
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(page->isModified());
    {
        ModalBoxAnswerer answerer(QMessageBox::No);
        tabs()->setCurrentIndex(0);
    }
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_TRUE(callNamesSinceMark().empty());
    // No discards the edit: the box shows the record's value again without any call to the
    // recorder.
    EXPECT_TRUE(child<QCheckBox>("autoLoginCheckBox")->isChecked());
    EXPECT_FALSE(page->isModified());
}

TEST_F(SystemConfigurationPageTest, LeavingGeneralWithChangesAppliesOnYes) {
    auto* language = namedChild<QComboBox>(*page->basicSettingForm(), "languageComboBox");
    // The record's language is 0, so position 4 is a real change that makes the tab switch ask.
    language->setCurrentIndex(4);
    SettingScript stored = SettingScript::answering(KYVCODE_S_OKAY);
    // SetUp scripts the advanced blocks alone; the two sets of the General tab need their own
    // answers for the save to succeed.
    answer(SettingExport::Set, 1300001, stored);
    answer(SettingExport::Set, 1300002, stored);
    ModalBoxAnswerer answerer(QMessageBox::Yes);

    tabs()->setCurrentIndex(1);

    EXPECT_EQ(tabs()->currentIndex(), 1);
    // Yes applies the General tab's two sets and reads the record back; none of the advanced sets
    // goes out.
    EXPECT_EQ(callNamesSinceMark(), (Names{"set 1300001", "set 1300002", "get 1300000", "action 76"}));
}

TEST_F(SystemConfigurationPageTest, ATabSwitchHidesAnOpenCalendar) {
    tabs()->setCurrentIndex(1);
    daylightBox()->setChecked(true);
    QMetaObject::invokeMethod(page.get(), "oncalanderPushButtonclicked");
    const std::vector<KyvCalendarDialog*> calendars = {page->startCalendarDialog(),
                                                       page->endCalendarDialog()};
    ASSERT_TRUE(calendars[0]->isVisible());
    // A modified page would ask before switching tabs, and there is no answerer here to close that
    // box.
    page->setModified(false);

    tabs()->setCurrentIndex(2);

    EXPECT_FALSE(calendars[0]->isVisible());
    EXPECT_FALSE(calendars[1]->isVisible());
}

// A window activation hides an open calendar unless the cursor rests on the date it belongs to.
TEST_F(SystemConfigurationPageTest, AWindowActivationAwayFromTheDateHidesItsCalendar) {
    tabs()->setCurrentIndex(1);
    daylightBox()->setChecked(true);
    QMetaObject::invokeMethod(page.get(), "oncalanderPushButtonclicked");
    KyvCalendarDialog* calendar = page->startCalendarDialog();
    ASSERT_TRUE(calendar->isVisible());
    auto* startDate = child<QDateEdit>("startDateEdit");
    QEvent activation(QEvent::WindowActivate);

    QCursor::setPos(startDate->mapToGlobal(startDate->rect().center()));
    // Guards the precondition: the virtual cursor must really be over the date. The widget found
    // there is a child of the date edit, its text field, hence the ancestor test.
    ASSERT_TRUE(startDate->isAncestorOf(QApplication::widgetAt(QCursor::pos())));
    // sendEvent delivers at once, so the result can be checked on the next line and the event may
    // live on the stack.
    QCoreApplication::sendEvent(page.get(), &activation);
    EXPECT_TRUE(calendar->isVisible());

    // With the cursor on the Apply button, the same event must now close the calendar.
    QCursor::setPos(advancedApply()->mapToGlobal(advancedApply()->rect().center()));
    QCoreApplication::sendEvent(page.get(), &activation);
    EXPECT_FALSE(calendar->isVisible());
}

// Re-translating refills the week rule's combo boxes; they show the record's rule again and the page keeps
// its modified state.
TEST_F(SystemConfigurationPageTest, ALanguageChangeShowsTheWeekRuleAgainAndKeepsTheModifiedState) {
    record.daylightTime.mode = 1;
    // None of these positions is 0, so a box that falls back to its first entry after being
    // refilled shows up below.
    record.daylightTime.startWeek = 3;
    record.daylightTime.startWeekday = 5;
    record.daylightTime.endWeek = 2;
    record.daylightTime.endWeekday = 6;
    record.systemAdvance.temperatureUnit = 1;
    refresh();
    tabs()->setCurrentIndex(1);
    // Both states are tried because refilling the boxes could set the flag on an unmodified page,
    // and restoring the rule could clear it on a modified one.
    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        page->setModified(modified);
        QEvent change(QEvent::LanguageChange);

        QCoreApplication::sendEvent(page.get(), &change);

        EXPECT_EQ(child<QComboBox>("startNumberComboBox")->currentIndex(), 3);
        EXPECT_EQ(child<QComboBox>("startWeekDayComboBox")->currentIndex(), 5);
        EXPECT_EQ(child<QComboBox>("endNumberComboBox")->currentIndex(), 2);
        EXPECT_EQ(child<QComboBox>("endWeekdayComboBox")->currentIndex(), 6);
        EXPECT_EQ(child<QComboBox>("tempetureComboBox")->currentIndex(), 1);
        EXPECT_EQ(page->isModified(), modified);
    }
    // The rule must be shown again from what the page already holds, without asking the recorder.
    EXPECT_TRUE(callNamesSinceMark().empty());
}

// One row per button and answer; an empty sent list means that nothing may reach the recorder.
struct ConfirmCase {
    const char* name;
    const char* button;
    const char* text;
    QMessageBox::StandardButton press;
    Names sent;
};

void PrintTo(const ConfirmCase& shown, std::ostream* out) {
    *out << shown.name;
}

class ConfirmedActionTest : public SystemConfigurationPageTest,
                            public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmedActionTest, TheActionGoesOutOnlyOnYes) {
    tabs()->setCurrentIndex(2);
    // Made before the click, since the modal box holds up the click until it has been answered.
    ModalBoxAnswerer answerer(GetParam().press);

    QTest::mouseClick(child<QPushButton>(GetParam().button), Qt::LeftButton);

    EXPECT_EQ(callNamesSinceMark(), GetParam().sent);
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, "Warrning");
    EXPECT_EQ(answerer.boxes().front().text, GetParam().text);
    // Just the confirmed reset has an input to check: a 32-bit integer that must arrive whole and
    // be 1.
    if (GetParam().sent == Names{"action 198"}) {
        const SettingCall call = onlyCall(SettingExport::Action, 198);
        int32_t input = 0;
        ASSERT_EQ(call.firstBytes.size(), sizeof(input));
        std::memcpy(&input, call.firstBytes.data(), sizeof(input));
        EXPECT_EQ(input, 1);
    }
}

// Both texts are compared letter by letter, so the double space before "proceed" belongs to the
// expectation.
const char kRebootText[] = "System is going to reboot. Are you sure you want to  proceed now?";
const char kResetText[] = "System is going to reset the settings. Are you sure you want to  proceed now?";

INSTANTIATE_TEST_SUITE_P(
    Actions, ConfirmedActionTest,
    ::testing::Values(ConfirmCase{"RebootCancel", "rebootPushButton", kRebootText, QMessageBox::Cancel, {}},
                      ConfirmCase{
                          "RebootYes", "rebootPushButton", kRebootText, QMessageBox::Yes, {"action 199"}},
                      ConfirmCase{"ResetCancel", "pushButton", kResetText, QMessageBox::Cancel, {}},
                      ConfirmCase{"ResetYes", "pushButton", kResetText, QMessageBox::Yes, {"action 198"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The four buttons share one dialog and differ in the job they set on it, so the loop checks that
// nothing is left over from the previous button.
TEST_F(SystemConfigurationPageTest, EachUpgradeButtonShowsItsJobOnTheOneDialog) {
    tabs()->setCurrentIndex(2);
    const struct {
        const char* button;
        int job;
    } cases[] = {{"updatePVPushButton", 0},
                 {"updateIPMpushButton", 1},
                 {"importPushButton", 2},
                 {"exportPushButton", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        UiUpgradeDialog* dialog = page->upgradeDialog();
        // Hidden with its button enabled, the dialog starts each round in a state that the click
        // must change: it has to be shown again, and the first three jobs must disable the button.
        dialog->hide();
        dialog->jobButton()->setEnabled(true);

        // The click returns with the dialog still open, so it can be checked without an answerer,
        // although it is modal.
        QTest::mouseClick(child<QPushButton>(c.button), Qt::LeftButton);

        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->upgradeType(), c.job);
        // The reset on show leaves only an export ready to start.
        EXPECT_EQ(dialog->jobButton()->isEnabled(), c.job == 3);
    }
    // Closes the modal dialog that the last round left open before the page is torn down.
    page->upgradeDialog()->hide();
}

} // namespace
} // namespace setuptest
