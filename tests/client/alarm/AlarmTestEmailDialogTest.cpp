// The test e-mail wait dialog, its ticks driven by hand: the "Testing" animation, the time-out after 40
// ticks, the result texts and OK.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QSignalSpy>

#include <chrono>
#include <ostream>
#include <string>

#include "AlarmConditionDialogFixture.h"
#include "LoadErrorTexts.h"
#include "QtMessageCapture.h"
#include "SetupDialogKeys.h"
#include "WaitWithEvents.h"
#include "setup/MainWindowCentring.h"
#include "setup/alarm/UiAlarmActionTestEmailDialog.h"
#include "widgets/DialogButtonIds.h"

namespace alarmconditiontest {
namespace {

// The ticks are direct calls to timeFunction(), so no test has to sit through forty timer
// intervals of 1000 ms.
class TestEmailDialogTest : public AlarmConditionDialogFixture {
protected:
    // Loaded once, before the first dialog is built, because the tests compare labels with the
    // English wording.
    static void SetUpTestSuite() { loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE)); }
    void SetUp() override {
        AlarmConditionDialogFixture::SetUp();
        dialog = std::make_unique<UiAlarmActionTestEmailDialog>();
    }
    void TearDown() override {
        // The reverse order of SetUp(), so the base fixture is not torn down while the dialog
        // still exists.
        dialog.reset();
        AlarmConditionDialogFixture::TearDown();
    }

    void start() {
        dialog->startTest();
        show(*dialog);
    }
    void tick(int times) {
        for (int tick = 0; tick < times; ++tick) {
            dialog->timeFunction();
        }
    }
    QString label() const { return dialog->findChild<QLabel*>("label")->text(); }
    // Takes one button group found below the dialog, so OK and Cancel must both belong to it.
    QAbstractButton* button(int id) const { return dialog->findChild<QButtonGroup*>()->button(id); }

    std::unique_ptr<UiAlarmActionTestEmailDialog> dialog;
};

TEST_F(TestEmailDialogTest, AStartedTestShowsTestingWithoutButtons) {
    start();

    EXPECT_EQ(titleOf(*dialog), "Test Email");
    EXPECT_NE(dialog->findChild<QWidget*>("UiAlarmActionTestEmailDialog"), nullptr);
    EXPECT_EQ(label(), "Testing");
    // isHidden() asks about the button's own state; !isVisible() would also hold while just a
    // parent was not shown.
    EXPECT_TRUE(button(kOkId)->isHidden());
    EXPECT_TRUE(button(kCancelId)->isHidden());
    EXPECT_TRUE(keyboardButtonOf(*dialog)->isHidden());
    EXPECT_TRUE(dialog->waitTimer().isActive());
    EXPECT_EQ(dialog->waitTimer().interval(), 1000);
    EXPECT_EQ(dialog->pos(), MainWindowCentring::centredTopLeft(mainWindow.geometry(), dialog->size()));
}

TEST_F(TestEmailDialogTest, FortyTicksWithoutAResultTimeOut) {
    start();
    tick(40);

    EXPECT_EQ(label(), "Test time out");
    EXPECT_FALSE(button(kOkId)->isHidden());
    EXPECT_TRUE(button(kCancelId)->isHidden());
    EXPECT_FALSE(dialog->waitTimer().isActive());
    // Neither a late tick nor the timer may bring the animation back: 1500 ms of event handling
    // outlasts the 1000 ms interval, so a timer still running would fire at least once.
    tick(1);
    testsupport::handleEventsFor(std::chrono::milliseconds(1500));
    EXPECT_EQ(label(), "Test time out");
}

TEST_F(TestEmailDialogTest, AResultBeforeTheFirstTickEndsTheWaitAtOnce) {
    start();
    testsupport::QtMessageCapture traces;

    dialog->onEmailTestCompleted(1);

    EXPECT_EQ(traces.count(QStringLiteral("UiAlarmActionTestEmailDialog::onEmailTestCompleted: 1")), 1);
    EXPECT_EQ(label(), "OK");
    EXPECT_FALSE(dialog->waitTimer().isActive());
    EXPECT_FALSE(button(kOkId)->isHidden());
    EXPECT_TRUE(button(kCancelId)->isHidden());
    tick(1);
    EXPECT_EQ(label(), "OK");
}

TEST_F(TestEmailDialogTest, AResultAfterTheTimeOutReplacesIt) {
    start();
    tick(40);

    // The time-out is not final: a result of 0 that comes late still puts its own text over "Test
    // time out".
    dialog->onEmailTestCompleted(0);

    EXPECT_EQ(label(), "Error");
}

TEST_F(TestEmailDialogTest, OkClosesAndTellsOnce) {
    start();
    dialog->onEmailTestCompleted(1);
    // Attached after the result has arrived, so the count covers just what the click sends.
    QSignalSpy canceled(dialog.get(), &UiAlarmActionTestEmailDialog::emailTestCanceled);

    setuptest::clickDialogButton(dialog.get(), kOkId);

    EXPECT_EQ(canceled.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The page may close the dialog while the wait still runs.
TEST_F(TestEmailDialogTest, AcceptStopsARunningWait) {
    start();
    tick(2);
    QSignalSpy canceled(dialog.get(), &UiAlarmActionTestEmailDialog::emailTestCanceled);

    dialog->accept();

    EXPECT_EQ(canceled.count(), 1);
    EXPECT_FALSE(dialog->waitTimer().isActive());
}

TEST_F(TestEmailDialogTest, ASecondTestCountsFromTheStart) {
    start();
    tick(40);

    // Reuses a dialog that has timed out: text, hidden OK button and tick count must all start
    // over, so three more ticks give two dots.
    dialog->startTest();
    EXPECT_EQ(label(), "Testing");
    EXPECT_TRUE(button(kOkId)->isHidden());
    tick(3);

    EXPECT_EQ(label(), "Testing..");
    EXPECT_TRUE(dialog->waitTimer().isActive());
}

// After that many ticks, the label.
struct TestMailTicks {
    int ticks;
    const char* label;
};

// GoogleTest prints a parameter through this operator, which makes a failed case readable.
std::ostream& operator<<(std::ostream& out, const TestMailTicks& ticks) {
    return out << ticks.ticks << " ticks";
}

// Up to the time-out the number of dots is (ticks - 1) % 10: tick 10 gives 9, tick 11 none again,
// tick 39 gives 8. Tick 40 shows the time-out text instead of nine dots.
const TestMailTicks kTestMailTicks[] = {
    {1, "Testing"},   {3, "Testing.."},         {10, "Testing........."}, {11, "Testing"},
    {12, "Testing."}, {20, "Testing........."}, {39, "Testing........"},  {40, "Test time out"},
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class TestMailTickTest : public TestEmailDialogTest, public ::testing::WithParamInterface<TestMailTicks> {};

TEST_P(TestMailTickTest, TheLabelGainsADotATickAndStartsAgainEveryTen) {
    start();
    tick(GetParam().ticks);
    EXPECT_EQ(label(), GetParam().label);
}

// Names such as "After40" must be unique within the suite, so a tick count may stand in the table
// once.
INSTANTIATE_TEST_SUITE_P(Ticks, TestMailTickTest, ::testing::ValuesIn(kTestMailTicks),
                         [](const auto& info) { return "After" + std::to_string(info.param.ticks); });

} // namespace
} // namespace alarmconditiontest
