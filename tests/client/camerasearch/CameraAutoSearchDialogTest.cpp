// The IP-camera search dialog as the camera status page drives it: the bar that counts 300 ms ticks up to
// the 30-second time-out, the page's completion, Cancel, its place over the main window, and the disconnect
// of the recorder being set up (emulator A dropping its notify stream).
#include <QCoreApplication>
#include <QProgressBar>
#include <QSignalSpy>

#include <chrono>
#include <memory>

#include "CameraDialogFixture.h"
#include "SetupDialogKeys.h"
#include "WaitWithEvents.h"
#include "core/CurrentSetupDevice.h"
#include "setup/UiDialogTitleBar.h"
#include "setup/camera/UiCameraAutoSearchDialog.h"
#include "widgets/DialogButtonIds.h"

namespace camerasearchtest {
namespace {

// The tick that gives up: the bar stops at 99 before it.
constexpr int kTimeOutTick = 100;

class AutoSearchDialogTest : public CameraDialogFixture<UiCameraAutoSearchDialog> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CameraDialogFixture::SetUp());
        canceled = std::make_unique<QSignalSpy>(dialog.get(), &UiCameraAutoSearchDialog::searchCanceled);
    }
    void TearDown() override {
        canceled.reset();
        CameraDialogFixture::TearDown();
    }

    QProgressBar* bar() const { return dialog->findChild<QProgressBar*>("autoProgressBar"); }
    // As the page starts a search.
    void openSearching() {
        dialog->startSearch();
        dialog->setModal(true);
        dialog->show();
    }
    // Closed through reject, with the bar full and the timer stopped.
    void expectClosedFull() const {
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(bar()->value(), 100);
        EXPECT_FALSE(dialog->isSearching());
    }

    std::unique_ptr<QSignalSpy> canceled;
};

TEST_F(AutoSearchDialogTest, OffersCancelOnlyUnderItsTitleBesideABarWithoutText) {
    EXPECT_EQ(title(), "Auto Search");
    EXPECT_FALSE(shown(kOkId));
    EXPECT_TRUE(shown(kCancelId));
    EXPECT_FALSE(keyboardButtonShown());
    EXPECT_NE(dialog->findChild<QWidget*>("UiCameraAutoSearchDialog"), nullptr);
    EXPECT_FALSE(bar()->isTextVisible());
    EXPECT_EQ(bar()->minimumWidth(), 270);
    EXPECT_EQ(bar()->maximumWidth(), 270);
    EXPECT_EQ(bar()->maximumHeight(), 22);
    EXPECT_EQ(bar()->maximum(), 100);
    EXPECT_FALSE(dialog->isSearching());
}

TEST_F(AutoSearchDialogTest, TheBarCountsTicksAndTheHundredthGivesUpWithACancel) {
    openSearching();
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_TRUE(dialog->isSearching());

    tick(kTimeOutTick - 1);
    EXPECT_EQ(bar()->value(), 99);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(canceled->count(), 0);

    tick(1);
    expectClosedFull();
    EXPECT_EQ(canceled->count(), 1);
}

TEST_F(AutoSearchDialogTest, CompletionAtTickFiftyClosesWithAFullBarAndNoCancel) {
    openSearching();
    tick(50);
    EXPECT_EQ(bar()->value(), 50);

    dialog->onSearchCompleted();

    expectClosedFull();
    EXPECT_EQ(canceled->count(), 0);
}

TEST_F(AutoSearchDialogTest, CancelFillsTheBarAnnouncesItOnceAndCloses) {
    openSearching();
    tick(7);

    setuptest::clickDialogButton(dialog.get(), kCancelId);

    expectClosedFull();
    EXPECT_EQ(canceled->count(), 1);
}

TEST_F(AutoSearchDialogTest, StartingAgainWhileRunningStartsTheCountOver) {
    openSearching();
    tick(60);

    dialog->startSearch();
    EXPECT_EQ(bar()->value(), 0);
    tick(kTimeOutTick - 1);

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(canceled->count(), 0);
}

TEST_F(AutoSearchDialogTest, ALanguageChangeSetsTheTitleAgain) {
    dialog->findChild<UiDialogTitleBar*>()->setTitle("stale");

    changeLanguage();

    EXPECT_EQ(title(), "Auto Search");
}

// The centres of the main window (100, 50, 1024 x 768) and of the dialog's own rectangle, each from its
// inclusive edges with integer halves.
TEST_F(AutoSearchDialogTest, ShowsCentredOnTheMainWindow) {
    openSearching();
    QCoreApplication::processEvents();

    const int centreX = (100 + (100 + 1024 - 1)) / 2;
    const int centreY = (50 + (50 + 768 - 1)) / 2;
    EXPECT_EQ(dialog->pos(),
              QPoint(centreX - (dialog->width() - 1) / 2, centreY - (dialog->height() - 1) / 2));
}

// Emulator A is the recorder being set up; a drop of its notify stream starts its disconnect.
class AutoSearchDisconnectTest : public setuptest::SetupDialogFixture {
protected:
    DVRConnectManager* startManager() override {
        a.port = emulatorA.port();
        store({&a});
        return start(managertest::kCheckInterval);
    }
    void SetUp() override {
        ASSERT_TRUE(emulatorA.started());
        ASSERT_NO_FATAL_FAILURE(SetupDialogFixture::SetUp());
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        setCurrentSetupDevice(a.dvrId);
    }
    void TearDown() override {
        setCurrentSetupDevice(QUuid());
        SetupDialogFixture::TearDown();
    }

    testsupport::RecorderEmulatorProcess emulatorA{acceptingOptions(recordPath("a"))};
    managertest::StoredRecorder a;
};

TEST_F(AutoSearchDisconnectTest, TheRecorderBeingSetUpDroppingClosesTheOpenDialogWithACancel) {
    UiCameraAutoSearchDialog dialog(nullptr);
    QSignalSpy canceled(&dialog, &UiCameraAutoSearchDialog::searchCanceled);
    // The bar's last step before it filled: 99 would mean the time-out closed the dialog.
    int lastStep = 0;
    QObject::connect(dialog.findChild<QProgressBar*>("autoProgressBar"), &QProgressBar::valueChanged, &dialog,
                     [&lastStep](int value) { lastStep = value < 100 ? value : lastStep; });
    dialog.startSearch();
    dialog.show();

    ASSERT_EQ(emulatorA.control("POST", "/emulator/drop-notify", ""), 200);

    EXPECT_TRUE(testsupport::waitWithEvents([&] { return !dialog.isVisible(); }, std::chrono::seconds(60)));
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_LT(lastStep, kTimeOutTick - 1);
    EXPECT_EQ(log.count("deviceDisconnecting", a.dvrId), 1);
    EXPECT_FALSE(dialog.isSearching());
}

} // namespace
} // namespace camerasearchtest
