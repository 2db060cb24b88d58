// The camera connection dialog as the camera status page drives it: the animated wait, each outcome's text
// from the error-text table, Cancel while connecting, and a language change on the way.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>

#include "CameraDialogFixture.h"
#include "LoadErrorTexts.h"
#include "QtMessageCapture.h"
#include "SetupDialogKeys.h"
#include "WaitWithEvents.h"
#include "setup/UiDialogTitleBar.h"
#include "setup/camera/UiCameraConnectionDialog.h"
#include "widgets/DialogButtonIds.h"

namespace camerasearchtest {
namespace {

// The label's text without dots. The tests append the dots they expect, so it must not end in any
// itself.
const QString kConnecting = QStringLiteral("Connecting");

class ConnectionDialogTest : public CameraDialogFixture<UiCameraConnectionDialog> {
protected:
    // Outcome texts come from the error-text table, which has to be loaded before a test compares
    // one. The parameterised suites below inherit this, so it runs for each of them as well.
    static void SetUpTestSuite() { loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE)); }
    void SetUp() override {
        // The base builds the dialog. A fatal failure there only leaves the base's SetUp, so
        // without this check the spy would be attached to a dialog that may not exist.
        ASSERT_NO_FATAL_FAILURE(CameraDialogFixture::SetUp());
        canceled = std::make_unique<QSignalSpy>(dialog.get(), &UiCameraConnectionDialog::connectionCanceled);
    }
    void TearDown() override {
        // The spy watches the dialog, so it goes first, before the base destroys the dialog.
        canceled.reset();
        CameraDialogFixture::TearDown();
    }

    QString label() const {
        return dialog->findChild<QWidget*>("UiCameraConnectionDialog")->findChild<QLabel*>("label")->text();
    }
    // Shows the dialog connecting, as the page does after it applied a camera.
    void openConnecting() {
        dialog->show();
        dialog->startConnecting();
    }
    // The outcome arrives; how often the dialog traced it.
    qsizetype complete(int code) {
        // The capture lives just for this call, so traces from opening or ticking are not counted.
        testsupport::QtMessageCapture traces;
        dialog->onConnectionCompleted(code);
        return traces.count(QStringLiteral("UiCameraConnectionDialog::onConnectionCompleted"));
    }

    std::unique_ptr<QSignalSpy> canceled;
};

TEST_F(ConnectionDialogTest, StartsIdleWithCancelOnlyAndWithoutTheKeyboardButton) {
    EXPECT_EQ(title(), "Camera Connecting");
    EXPECT_EQ(label(), kConnecting);
    EXPECT_FALSE(shown(kOkId));
    EXPECT_TRUE(shown(kCancelId));
    EXPECT_FALSE(dialog->isConnecting());
    EXPECT_FALSE(keyboardButtonShown());
}

// How many times the timer ticked and how many dots follow "Connecting" then.
struct DotsAfterTicks {
    int ticks;
    int dots;
};

std::ostream& operator<<(std::ostream& out, const DotsAfterTicks& entry) {
    return out << entry.ticks << " ticks";
}

class ConnectingDots : public ConnectionDialogTest, public ::testing::WithParamInterface<DotsAfterTicks> {};

TEST_P(ConnectingDots, OneMoreEachTickStartingAgainEveryTenTicks) {
    openConnecting();
    EXPECT_FALSE(shown(kOkId));
    EXPECT_TRUE(shown(kCancelId));

    // Ticks are direct calls of the timer slot with no events handled in between, so the count is
    // exact and does not depend on time.
    tick(GetParam().ticks);

    EXPECT_EQ(label(), kConnecting + QString(GetParam().dots, QLatin1Char('.')));
    EXPECT_TRUE(dialog->isConnecting());
}

// The dots are the ticks modulo ten: 9 ticks give 9 dots, the tenth clears them, 12 give 2 and 29
// give 9 again.
INSTANTIATE_TEST_SUITE_P(Ticks, ConnectingDots,
                         ::testing::Values(DotsAfterTicks{0, 0}, DotsAfterTicks{1, 1}, DotsAfterTicks{9, 9},
                                           DotsAfterTicks{10, 0}, DotsAfterTicks{12, 2},
                                           DotsAfterTicks{29, 9}));

// A recorder that never tells the outcome: the wait ends with the failed connection's text.
TEST_F(ConnectionDialogTest, AnAttemptWithoutOutcomeEndsAsFailedAfterTheWait) {
    EXPECT_EQ(UiCameraConnectionDialog::kDeviceTimeout, std::chrono::milliseconds(60000));
    // The real wait is a minute, as checked above; 200 ms lets the same ending come quickly.
    dialog->setAnswerWait(std::chrono::milliseconds(200));
    openConnecting();

    ASSERT_TRUE(testsupport::waitWithEvents([&] { return !dialog->isConnecting(); }));
    EXPECT_EQ(label(), "connection fail");
    EXPECT_TRUE(shown(kOkId));
    EXPECT_FALSE(shown(kCancelId));
    // Running out of time is an outcome, not a cancel, so the page must not hear of one.
    EXPECT_EQ(canceled->count(), 0);
}

TEST_F(ConnectionDialogTest, AnOutcomeOrACancelInTimeEndsTheWait) {
    dialog->setAnswerWait(std::chrono::milliseconds(200));
    openConnecting();
    complete(1);
    // Twice the answer wait. Had the outcome left the wait running, it would have ended by now and
    // replaced OK with the failure text.
    testsupport::handleEventsFor(std::chrono::milliseconds(400));
    EXPECT_EQ(label(), "OK");

    openConnecting();
    dialog->reject();
    // Rejecting closed the dialog; it is shown again to see whether a leftover wait still changes
    // the label. The one signal counted below comes from the reject.
    dialog->show();
    testsupport::handleEventsFor(std::chrono::milliseconds(400));
    EXPECT_EQ(label(), kConnecting);
    EXPECT_EQ(canceled->count(), 1);
}

TEST_F(ConnectionDialogTest, StartingAgainAfterAnOutcomeStartsFromNoDots) {
    openConnecting();
    // Leaves four dots behind. If the count survived the restart, the single tick below would give
    // five instead of one.
    tick(4);
    complete(1);

    dialog->startConnecting();
    tick(1);

    EXPECT_EQ(label(), kConnecting + ".");
    EXPECT_FALSE(shown(kOkId));
    EXPECT_TRUE(shown(kCancelId));
}

// A code the page hands over and the text the dialog shows for it.
struct OutcomeText {
    int code;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const OutcomeText& entry) {
    return out << "code " << entry.code;
}

class ConnectionOutcome : public ConnectionDialogTest, public ::testing::WithParamInterface<OutcomeText> {};

TEST_P(ConnectionOutcome, ShowsItsTextWithOkAndStopsTheTimer) {
    openConnecting();
    tick(3);

    const qsizetype traced = complete(GetParam().code);

    EXPECT_EQ(label(), GetParam().text);
    EXPECT_EQ(traced, 1);
    EXPECT_TRUE(shown(kOkId));
    EXPECT_FALSE(shown(kCancelId));
    EXPECT_FALSE(dialog->isConnecting());

    // OK closes with Accepted whether the text reports success or failure, so the result tells the
    // caller nothing about the connection.
    setuptest::clickDialogButton(dialog.get(), kOkId);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(canceled->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ConnectionOutcome,
    ::testing::Values(OutcomeText{4001503, "Server is busy, please wait and apply the configuration again."},
                      OutcomeText{1, "OK"}, OutcomeText{1000001, "connection success"},
                      // Not in the error-text table: its default.
                      OutcomeText{424242, "Error"}));

TEST_F(ConnectionDialogTest, CancelWhileConnectingAnnouncesItOnceAndCloses) {
    openConnecting();
    tick(5);

    setuptest::clickDialogButton(dialog.get(), kCancelId);

    // The click must announce the cancel once, although it also closes the dialog as rejected.
    EXPECT_EQ(canceled->count(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isConnecting());
}

// Once the outcome shows there is no attempt left to cancel: Escape only closes the dialog.
TEST_F(ConnectionDialogTest, EscapeAfterTheOutcomeClosesWithoutACancel) {
    openConnecting();
    complete(1000001);

    // Escape rejects a QDialog, the same way out that announces a cancel while an attempt runs.
    // The dialog therefore has to tell the two cases apart by whether it is still connecting.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(canceled->count(), 0);
}

TEST_F(ConnectionDialogTest, ALanguageChangeWhileConnectingShowsConnectingAgainAndTheTimerRuns) {
    openConnecting();
    tick(4);
    // The language stays English, so an untouched title would look right anyway. The stale text
    // makes sure that the change really writes it again.
    dialog->findChild<UiDialogTitleBar*>()->setTitle("stale");

    changeLanguage();

    EXPECT_EQ(label(), kConnecting);
    EXPECT_EQ(title(), "Camera Connecting");
    EXPECT_TRUE(dialog->isConnecting());
    // The language change dropped the four dots. One tick now gives one dot, so the counter
    // started again too while the attempt went on.
    tick(1);
    EXPECT_EQ(label(), kConnecting + ".");
}

TEST_F(ConnectionDialogTest, ALanguageChangeAfterTheOutcomeKeepsItsText) {
    openConnecting();
    complete(4001503);

    // Writing the texts again must not put the label back to its connecting text once an outcome
    // is shown.
    changeLanguage();

    EXPECT_EQ(label(), "Server is busy, please wait and apply the configuration again.");
    EXPECT_TRUE(shown(kOkId));
    EXPECT_FALSE(dialog->isConnecting());
}

} // namespace
} // namespace camerasearchtest
