// The alarm rule page's e-mail test, its refusal of a 33rd rule, and the caution of a write the recorder
// refuses.
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "AlarmSettingPageFixture.h"
#include "ModalBoxAnswerer.h"
#include "ValidAlarmMail.h"
#include "setup/alarm/UiAlarmActionEmailDialog.h"
#include "setup/alarm/UiAlarmActionTestEmailDialog.h"

namespace alarmsettingtest {
namespace {

// The tests seed rules, script the recorder's answers, open a rule by its id and press real
// buttons, then look at the calls sent and the boxes shown. Ids 11 and 12 open seeded rules, while
// 999 asks for a new one. An answerer has to exist before the step that raises a modal box, and
// creating it just before that step keeps earlier boxes out of the count. This helper checks each
// byte of a mail block, to show that the shared test record is cleared after use.
bool allZero(const AlarmMailBlock& mail) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&mail);
    return std::all_of(bytes, bytes + sizeof(mail), [](uint8_t byte) { return byte == 0; });
}

class AlarmSettingMail : public AlarmSettingPageFixture {
protected:
    // Opens the rule's e-mail dialog and presses its "Test Account".
    void pressTestAccount() {
        showTab(UiAlarmSettingForm::kActionTab);
        click("actionEmailButton");
        auto* mailDialog = shownDialog<UiAlarmActionEmailDialog>();
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_NE(mailDialog, nullptr);
        QTest::mouseClick(mailDialog->findChild<QPushButton*>("mailTestButton"), Qt::LeftButton);
    }
};

TEST_F(AlarmSettingMail, InvalidFieldsSendNoTest) {
    // Mail is switched on but the fields it needs are left unfilled, so the dialog must refuse
    // with one box before a request goes out.
    seedRules(1, [](AlarmRuleRecord& rule, int) { rule.actions.mail.on = 1; });
    answerMailTest(1);
    openRule(11);
    ModalBoxAnswerer answerer;

    ASSERT_NO_FATAL_FAILURE(pressTestAccount());

    EXPECT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(callsNamed("action 73"), 0);
    EXPECT_EQ(shownDialog<UiAlarmActionTestEmailDialog>(), nullptr);
}

struct MailTestCase {
    int answer;
    int completed;
};

class AlarmSettingMailTest : public AlarmSettingMail, public ::testing::WithParamInterface<MailTestCase> {};

TEST_P(AlarmSettingMailTest, OneTestGoesOutAndItsResultIsPassedOn) {
    seedRules(1, [](AlarmRuleRecord& rule, int) { fillValidAlarmMail(rule.actions.mail); });
    answerMailTest(GetParam().answer);
    openRule(11);
    QSignalSpy completed(page.get(), &UiAlarmSettingForm::emailTestCompleted);

    ASSERT_NO_FATAL_FAILURE(pressTestAccount());

    const std::vector<SettingCall> tests = callsOf(SettingExport::Action, 73);
    ASSERT_EQ(tests.size(), 1u);
    ASSERT_EQ(tests.front().firstBytes.size(), 5180u);
    EXPECT_EQ(wordAt(tests.front().firstBytes, 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tests.front().firstBytes.data()) + 4), "smtp.example.net");
    // The signal must come exactly once, and asserting that first keeps front() off an empty list.
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed.front().front().toInt(), GetParam().completed);
    EXPECT_NE(shownDialog<UiAlarmActionTestEmailDialog>(), nullptr);
    EXPECT_TRUE(allZero(UiAlarmSettingForm::testMailRecord()));
}

// An answer of 1 is passed on as 1; the error code 4000001 is reduced to 0.
INSTANTIATE_TEST_SUITE_P(Results, AlarmSettingMailTest,
                         ::testing::Values(MailTestCase{1, 1}, MailTestCase{4000001, 0}),
                         [](const ::testing::TestParamInfo<MailTestCase>& info) {
                             return "Answer" + std::to_string(info.param.answer);
                         });

TEST_F(AlarmSettingMail, AFullListOpensNoNewRule) {
    seedRules(32);
    answerRuleWrites();
    ModalBoxAnswerer answerer;
    // With 32 rules stored, asking for a new one brings the caution during opening, so the
    // answerer is already in place.
    openRule(999);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, "Caution");
    EXPECT_EQ(answerer.boxes().front().text, "The number of alarm is already max.");
    EXPECT_EQ(page->shownRecord(), nullptr);
    EXPECT_FALSE(control<QPushButton>("conditionApplyButton")->isEnabled());
    // Marks the page as modified and calls apply() directly, going round the disabled button: with
    // no record shown, neither the add nor the list write may be sent.
    page->setModified(true);
    page->apply();
    EXPECT_EQ(callsNamed("action 55"), 0);
    EXPECT_EQ(callsNamed("set 3100000"), 0);
}

struct RefusalCase {
    int alarmId;
    int result;
    QString text;
};

class AlarmSettingRefusal : public AlarmSettingMail, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AlarmSettingRefusal, ARefusedWriteShowsTheCautionAndStaysModified) {
    seedRules(2);
    answerRuleWrites(GetParam().result);
    openRule(GetParam().alarmId);
    click("conditionSystemRebootCheck");
    ModalBoxAnswerer answerer;
    // Set right before Apply, so the reads made while opening the rule are not counted and the one
    // call left is the refused write itself.
    markAnyCalls();

    click("conditionApplyButton");

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, "Caution");
    EXPECT_EQ(answerer.boxes().front().text, GetParam().text);
    // The edit stays pending and the button enabled, so the user can press Apply again.
    EXPECT_TRUE(page->isModified());
    EXPECT_TRUE(control<QPushButton>("conditionApplyButton")->isEnabled());
    EXPECT_EQ(namesSinceMark().size(), 1u) << "no list read after a refused write";
}

INSTANTIATE_TEST_SUITE_P(
    Writes, AlarmSettingRefusal,
    ::testing::Values(RefusalCase{12, 4001503, "503 Service Unavailable"},
                      RefusalCase{999, 0, "Server is busy, please wait and apply the configuration again."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
        return std::string(info.param.alarmId == 999 ? "NewRuleAdd" : "StoredRuleSet");
    });

} // namespace
} // namespace alarmsettingtest
